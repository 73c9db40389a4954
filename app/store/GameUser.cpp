#include "app/store/GameUser.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/store/Storage.h"
#include "engine/Log.h"

using Json = nlohmann::ordered_json;

std::function<std::optional<GameUser::RunningGame>()> GameUser::runningGame;

GameUser& GameUser::Instance() {
  static GameUser record;
  return record;
}

void GameUser::SetInstance(const GameUser& record) { Instance() = record; }

std::string GameUser::ToJson() const {
  Json j = Json::object();
  j["guideStep"] = guideStep;
  j["alreadyRate"] = alreadyRate;
  j["bestRecord"] = bestRecord;
  j["nowTheme"] = nowTheme;
  j["forceTheme"] = forceTheme;
  j["forceChristmas"] = forceChristmas;
  j["version"] = version;
  j["lastGames"] = lastGames;
  j["lastTime"] = lastTime;
  j["lastRecord"] = lastRecord;
  j["dateStr"] = dateStr;
  j["lastTipTimes"] = lastTipTimes;
  j["lastTipTimeCount"] = lastTipTimeCount;
  j["isNewGame"] = isNewGame;
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

// Field readers: a field of the wrong type keeps its default, with a warning,
// so one damaged field does not cost the rest of the record.
void Warn(const std::string& key) { engine::Log::Warning("player record: the field " + key + " has the wrong type"); }

template <class Int>
void ReadInt(const Json& j, const char* key, Int& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_number()) return Warn(key);
  const double d = it->get<double>();
  if (d < static_cast<double>(std::numeric_limits<Int>::min()) ||
      d > static_cast<double>(std::numeric_limits<Int>::max()))
    return Warn(key);
  out = it->is_number_integer() ? static_cast<Int>(it->get<int64_t>()) : static_cast<Int>(d);
}

void ReadBool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_boolean()) return Warn(key);
  out = it->get<bool>();
}

}  // namespace

std::optional<GameUser> GameUser::FromJson(const std::string& text) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  GameUser u;
  ReadInt(j, "guideStep", u.guideStep);
  ReadBool(j, "alreadyRate", u.alreadyRate);
  ReadInt(j, "bestRecord", u.bestRecord);
  ReadInt(j, "nowTheme", u.nowTheme);
  ReadBool(j, "forceTheme", u.forceTheme);
  ReadBool(j, "forceChristmas", u.forceChristmas);
  ReadInt(j, "version", u.version);
  if (auto it = j.find("lastGames"); it != j.end() && !it->is_null()) {
    bool ok = it->is_array();
    std::vector<int> levels;
    if (ok)
      for (const auto& v : *it) {
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
            v.get<int64_t>() > std::numeric_limits<int>::max()) {
          ok = false;
          break;
        }
        levels.push_back(static_cast<int>(v.get<int64_t>()));
      }
    if (ok)
      u.lastGames = std::move(levels);
    else
      Warn("lastGames");
  }
  if (auto it = j.find("lastTime"); it != j.end() && !it->is_null()) {
    if (it->is_number())
      u.lastTime = it->get<float>();
    else
      Warn("lastTime");
  }
  ReadInt(j, "lastRecord", u.lastRecord);
  if (auto it = j.find("dateStr"); it != j.end() && !it->is_null()) {
    if (it->is_string())
      u.dateStr = it->get<std::string>();
    else
      Warn("dateStr");
  }
  ReadInt(j, "lastTipTimes", u.lastTipTimes);
  ReadInt(j, "lastTipTimeCount", u.lastTipTimeCount);
  ReadBool(j, "isNewGame", u.isNewGame);
  return u;
}

bool GameUser::ReadFromLocal() {
  const std::string text = Storage::ReadConfig(Storage::TypeInfos, "");
  if (text.empty()) return false;
  auto parsed = FromJson(text);
  if (!parsed) {
    // Only a damaged store can hold this: keep the fresh record and leave the
    // stored text alone until the next Save replaces it.
    engine::Log::Error("The stored player record does not parse; a new record is used until the next save.");
    return false;
  }
  Instance() = std::move(*parsed);
  Instance().CheckCompatible();
  return true;
}

void GameUser::Save() { Storage::WriteConfig(Storage::TypeInfos, Instance().ToJson()); }

void GameUser::CheckCompatible() {
  if (version != kFormatVersion) {
    version = kFormatVersion;
    Save();
  }
}

void GameUser::SaveLastGameData() {
  if (guideStep < 4) return;
  std::optional<RunningGame> game = runningGame ? runningGame() : std::nullopt;
  if (!game) return;
  lastGames.clear();
  lastTime = 0;
  lastRecord = 0;
  lastTime = game->playTime;
  lastRecord = game->targetScore;
  lastGames = game->levels;
  Save();
}

void GameUser::ClearLastGameData() {
  lastGames.clear();
  lastTipTimes = 0;
  lastTipTimeCount = 0;
  lastTime = 0;
  lastRecord = 0;
  isNewGame = true;
}
