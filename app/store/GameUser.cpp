#include "app/store/GameUser.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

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

// Whether the JSON number `v` lies in the range of Int, checked on the
// number as it was written: a detour through double would round
// 9223372036854775807 up to 2^63 and let it through.
template <class Int>
std::optional<Int> InRange(const Json& v) {
  using L = std::numeric_limits<Int>;
  if (v.is_number_unsigned()) {
    const uint64_t u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(L::max())) return std::nullopt;
    return static_cast<Int>(u);
  }
  if (v.is_number_integer()) {
    const int64_t i = v.get<int64_t>();
    if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) return std::nullopt;
    return static_cast<Int>(i);
  }
  // A decimal number: Int's range is [min, -min), both ends exact in double.
  const double d = v.get<double>();
  if (!(d >= static_cast<double>(L::min()) && d < -static_cast<double>(L::min()))) return std::nullopt;
  return static_cast<Int>(d);
}

void OutOfRange(const std::string& key) {
  engine::Log::Warning("player record: the field " + key + " is outside the range of its type; it keeps its default");
}

template <class Int>
void ReadInt(const Json& j, const char* key, Int& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_number()) return Warn(key);
  if (auto v = InRange<Int>(*it))
    out = *v;
  else
    OutOfRange(key);
}

void ReadBool(const Json& j, const char* key, bool& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  if (!it->is_boolean()) return Warn(key);
  out = it->get<bool>();
}

}  // namespace

std::optional<GameUser> GameUser::FromJson(const std::string& text) {
  // The record is flat; a deeper text is damage and is not built at all.
  if (!engine::JsonNestsWithin(text)) return std::nullopt;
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
        const std::optional<int> level = v.is_number_integer() ? InRange<int>(v) : std::nullopt;
        if (!level) {
          ok = false;
          break;
        }
        levels.push_back(*level);
      }
    if (ok)
      u.lastGames = std::move(levels);
    else
      Warn("lastGames");
  }
  if (auto it = j.find("lastTime"); it != j.end() && !it->is_null()) {
    // Seconds that the play-time clock shows as a whole number of seconds.
    if (!it->is_number())
      Warn("lastTime");
    else if (InRange<int64_t>(*it))
      u.lastTime = it->get<float>();
    else
      OutOfRange("lastTime");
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
    // Only a damaged store can hold this: the game goes on with a fresh
    // record, and the stored text is kept aside before a save replaces it.
    engine::Log::Error("The stored player record does not parse; a new record is used.");
    Storage::KeepAside(Storage::TypeInfos, "does not parse as a player record");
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

void GameUser::SnapshotRunningGame() {
  std::optional<RunningGame> game = runningGame ? runningGame() : std::nullopt;
  if (!game) return;
  GameUser& u = Instance();
  u.lastGames = std::move(game->levels);
  u.lastTime = game->playTime;
  u.lastRecord = game->targetScore;
  engine::Prefs().SetInt(PrefKeys::CurrentScore, IntKey::Saturate(game->targetScore));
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

void GameUser::FinishGame(int64_t score) {
  if (bestRecord < score) bestRecord = score;
  lastGames.clear();
  lastTime = 0;
  lastRecord = 0;
}
