// What the board reports to whoever plays it: the score of a merge and the
// end of a game. The game screen listens; the board never calls a screen.
#pragma once

#include <cstdint>

class BoardListener {
 public:
  virtual ~BoardListener() = default;
  // A merge earned `addNum` (the sum of the merged tiles divided by 15).
  virtual void AddScore(int64_t addNum) = 0;
  // No move is left and the end-of-game wave has run.
  virtual void GameFinish() = 0;
};
