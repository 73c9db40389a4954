// What an upload to the leaderboard sends: a score and the replay of the
// game that made it, so the service can play the game again and check one
// by the other.
#pragma once

#include <cstdint>
#include <string>

struct GameUpload {
  int64_t score = 0;
  std::string replay;  // its text; empty when the game has none

  // The game on the board: its replay so far and the score its moves made.
  // A game without a replay (one kept from before replays) sends `score`
  // alone.
  static GameUpload Running(int64_t score);
  // The best finished game kept in the data folder (replays/): its replay
  // and the score it makes. Without one, `score` alone.
  static GameUpload Best(int64_t score);
};
