#include "app/store/GameReplays.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/Log.h"
#include "platform/Platform.h"

namespace {

// A name the record may hold: the game files' and the best's, nothing
// with a folder in it.
bool IsReplayName(const std::string& name) {
  if (name.size() < 8 || name.size() > 40 || name.compare(name.size() - 7, 7, ".replay") != 0) return false;
  return name.find_first_not_of("0123456789abcdefghijklmnopqrstuvwxyz-.") == std::string::npos && name[0] != '.';
}

}  // namespace

std::string GameReplays::NameOf(uint64_t seed) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%016llx.replay", static_cast<unsigned long long>(seed));
  return buf;
}

std::string GameReplays::Folder(platform::Platform& machine) { return machine.DataDir() + "/" + kFolder; }

bool GameReplays::KeepFinished(platform::Platform& machine, GameUser& record, const std::string& name,
                               const std::string& text, bool best) {
  if (!IsReplayName(name) || name == kBestFile || text.empty()) return false;
  const std::string folder = Folder(machine);
  if (!machine.MakeFolder(folder)) {
    engine::Log::Warning("The replays folder could not be made: " + folder);
    return false;
  }
  std::string error;
  if (!machine.WriteFileAtomic(folder + "/" + name, text, &error) ||
      (best && !machine.WriteFileAtomic(folder + "/" + kBestFile, text, &error))) {
    engine::Log::Warning("A finished game's replay was not kept: " + error);
    return false;
  }
  // The same game finished again (after a revive) keeps one place, the
  // newest.
  std::vector<std::string>& kept = record.replays;
  kept.erase(std::remove(kept.begin(), kept.end(), name), kept.end());
  kept.push_back(name);
  std::vector<std::string> gone;
  while (kept.size() > kKept) {
    gone.push_back(kept.front());
    kept.erase(kept.begin());
  }
  if (best) record.bestReplay = name;
  // Only files the record lists stay (a past game's that is the best one
  // too is still best.replay).
  for (const std::string& old : gone)
    if (IsReplayName(old) && old != kBestFile) machine.RemoveFile(folder + "/" + old);
  return true;
}

std::optional<std::string> GameReplays::Best(platform::Platform& machine, const GameUser& record) {
  if (record.bestReplay.empty()) return std::nullopt;
  const std::string path = Folder(machine) + "/" + kBestFile;
  if (!machine.FileExists(path)) return std::nullopt;
  std::optional<std::string> text = machine.ReadFile(path);
  if (!text || text->empty()) return std::nullopt;
  return text;
}
