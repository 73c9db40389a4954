// The replays of the player's finished games, in the data folder's
// replays/: the last kKept games' and the best one's. Each game's file is
// named after its game (its seed); the best one is also best.replay. The
// player record lists them (GameUser::replays, bestReplay) and is written
// after the files, in the same save as the result, so the record never
// names a file that is not there; a file that falls off the list is
// removed then (a kill between a file and the record's save can leave that
// one file unlisted).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "app/store/GameUser.h"

namespace platform {
class Platform;
}

class GameReplays {
 public:
  static constexpr size_t kKept = 20;
  static constexpr const char* kFolder = "replays";
  static constexpr const char* kBestFile = "best.replay";

  // The file name of the game on `seed`.
  static std::string NameOf(uint64_t seed);
  // A finished game: its replay `text` under `name` joins the last kKept
  // (the oldest beyond them goes), and becomes the best one when `best`.
  // Each file is written whole or not at all; the record's lists follow,
  // for the caller's next save of it. False (and the record as it was)
  // when a file could not be written.
  static bool KeepFinished(platform::Platform& machine, GameUser& record, const std::string& name,
                           const std::string& text, bool best);
  // The best finished game's replay text, if one is kept.
  static std::optional<std::string> Best(platform::Platform& machine, const GameUser& record);
  // The folder's path in the data folder.
  static std::string Folder(platform::Platform& machine);
};
