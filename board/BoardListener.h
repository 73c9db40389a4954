// What the board reports to whoever plays it: each merge of the player's
// with its score, the score an undo takes back, the tutorial hand, the end
// of a hammer action, and the start and the end of a game. The game screen
// listens; the board never calls a screen.
//
// One game runs from GameStarted to GameFinish: it ends at its first board
// without a move; a revive, a rescue or a continue goes on with that game,
// and the next GameStarted begins another.
#pragma once

#include <cstdint>

#include "engine/Math.h"

class BoardListener {
 public:
  virtual ~BoardListener() = default;
  // A merge earned `addNum` (the sum of the merged tiles divided by 15); an
  // undo takes the undone merge's score back with a negative `addNum`.
  virtual void AddScore(int64_t addNum) = 0;
  // The player's chain of `tiles` tiles merged into a tile of `value` (the
  // tutorial's merges are not a game's). Reported before its score.
  virtual void Merged(int /*tiles*/, int64_t /*value*/) {}
  // Shows or hides the tutorial hand; `pos` is the point it points at, in
  // the board's layout units (a tile's position). A listener without a hand
  // has nothing to show.
  virtual void UpdateGuideHand(bool /*isShow*/, engine::Vec2 /*pos*/) {}
  // The hammer hit a tile and hammer mode is over (its stock went down).
  // A listener without power-up controls has nothing to refresh.
  virtual void FinishRemove() {}
  // A new game starts: a board started without a kept game, or the first
  // full board after the tutorial (dealt right after this call).
  virtual void GameStarted() {}
  // No move is left and the end-of-game wave has run: the game has ended.
  // The board stays as it is, stopped.
  virtual void GameFinish() = 0;
};
