// Runs an automation script against the live game: setup lines at start-up,
// timed lines on the first frame whose real time reaches their time.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/store/GameHistory.h"
#include "automation/Script.h"
#include "engine/Math.h"

namespace engine {
class Runtime;
}

namespace automation {

class Automation {
 public:
  Automation(engine::Runtime& runtime, Script script);

  // Sets the wall clock of a script's clock line (before the scene is built,
  // so every part sees the same moment from the start).
  void ApplyClock();
  // How the app opens: a `loading skip` line opens it on the home menu
  // (before the scene is built).
  void ApplyOpening();
  // Writes the setup lines into the store (right after it opened).
  void ApplySetup();
  // Before a frame: queues the input of the lines that are due.
  void BeforeFrame();
  // After the frame was drawn: dumps and screenshots that are due.
  void AfterFrame();
  bool Finished() const { return next_ >= script_.timed.size() && pendingOutputs_.empty() && live_.empty(); }
  // Runs a timed line before the next frame, whatever its time (the web
  // page's automation). Returns its number, counted from 1.
  uint64_t RunNext(const TimedLine& line);
  // How many of the lines given to RunNext have run.
  uint64_t LinesRun() const { return linesRun_; }
  bool NeedsDrawing() const;

  // Where board cell (column, row) is, in world units, while a board exists.
  static inline std::function<std::optional<engine::Vec2>(int, int)> cellLocator;
  // Writes the dump to `path`; false with a log line on failure.
  static bool WriteDump(engine::Runtime& runtime, const std::string& path);

 private:
  void Run(const TimedLine& line);
  engine::Runtime& runtime_;
  Script script_;
  size_t next_ = 0;
  std::vector<TimedLine> pendingOutputs_;
  std::vector<TimedLine> live_;
  uint64_t linesGiven_ = 0, linesRun_ = 0;
};

// `n` finished games made up for a `games N` line, oldest first, the last
// ending now: about three a day over the last months with some days
// without a game, scores that climb with their ups and downs and the
// highest tiles that go with them. The same for the same `n` and moment.
std::vector<GameEntry> MadeUpGames(int n);

// Canvas point (x right, y down, 1080 x 1920) to world units.
engine::Vec2 CanvasToWorld(float x, float y);

}  // namespace automation
