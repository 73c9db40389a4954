// A replay played again in the whole game: the home menu's play button
// opens the game screen on the replay's start (its seed, level and first
// board), and each move is made on the board through its controller, as
// the player made it: a chain drawn cell by cell, the hammer raised and a
// tile tapped, the undo, and at the end of a game the revive, the rescue or
// the continue (without their price: the stocks and coins are not part of
// a replay). Each move is recorded with its own time, so the game's replay
// comes out as the one played. Dialogs that come up on the way (a new
// block's bonus, a level-up, the congratulations) are closed.
//
// Headless the moves follow each other as soon as the board takes them; in
// a window at the pace they were played (a move not before its time after
// the one before). The run is over once the last move has settled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "board/model/Replay.h"

namespace engine {
class Runtime;
}

namespace automation {

class ReplayRun {
 public:
  enum class Pace { AsFastAsTheBoard, AsPlayed };
  ReplayRun(model::Replay replay, Pace pace);

  // What the game is to start with, written into the store as it opens: a
  // player past the tutorial without a kept game, at the replay's level
  // with its milestones reached.
  void ApplySetup() const;
  // Before a frame: the next step of the run.
  void BeforeFrame(engine::Runtime& runtime);
  bool Finished() const { return done_ || Failed(); }
  bool Failed() const { return !error_.empty(); }
  // Why the run stopped before its end.
  const std::string& Error() const { return error_; }
  size_t MovesMade() const { return next_; }

 private:
  enum class Stage { Opening, Playing, Settling };
  void Fail(const std::string& why);
  bool Move(const model::ReplayMove& move);
  bool GoOn(model::MoveKind kind);
  void CloseDialogs();

  model::Replay replay_;
  Pace pace_;
  Stage stage_ = Stage::Opening;
  size_t next_ = 0;
  double lastMoveAt_ = 0;   // real time of the move before (or of the deal)
  int64_t waited_ = 0;      // frames waited for the step at hand
  int64_t settled_ = 0;     // frames the board has stood still after the last move
  int64_t lastPress_ = -1000;
  int64_t frame_ = 0;
  bool done_ = false;
  std::string error_;
};

}  // namespace automation
