// The statistics screen: a popup over the home menu with the player's
// history in numbers (games, time played, best score, the average of the
// last ten, the highest tile, the longest chain, diamonds earned and
// spent, the best run of days with a daily claim) and in pictures (the
// last 50 scores with the best marked, the games by their highest tile,
// the last 30 days), and the export of the history as a spreadsheet file.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/screens/ScreenPopup.h"

namespace engine {
class TextVisual;
}
namespace ui {
class LineChart;
class BarChart;
class DayStrip;
}  // namespace ui

// The screen's numbers, from the history, the record and the store.
struct StatsFigures {
  int64_t games = 0;
  int64_t seconds = 0;  // time played
  // The best score and the highest tile reach back before the history:
  // the record and the home page kept them already. -1 / 0 for none.
  int64_t bestScore = -1;
  std::optional<int64_t> average;  // of the last ten games
  int64_t highestTile = 0;
  int longestChain = 0;
  int64_t moves = 0, powerUps = 0;
  int64_t gemsEarned = 0, gemsSpent = 0;
  int64_t bestDailyStreak = 0;  // the most consecutive days with a daily claim
  static StatsFigures Now();
};

class StatsPanel : public ScreenPopup {
 public:
  static constexpr size_t kLineGames = 50;
  static constexpr size_t kAverageOf = 10;
  static constexpr size_t kBars = 8;
  static constexpr int kDays = 30;
  static constexpr float kGrowSeconds = 0.6f;

  // ---- scene references, set by the layout
  engine::TextVisual* games = nullptr;
  engine::TextVisual* timePlayed = nullptr;
  engine::TextVisual* bestScore = nullptr;
  engine::TextVisual* average = nullptr;
  engine::TextVisual* highestTile = nullptr;
  engine::TextVisual* longestChain = nullptr;
  engine::TextVisual* gemsEarned = nullptr;
  engine::TextVisual* gemsSpent = nullptr;
  engine::TextVisual* bestStreak = nullptr;
  // The number tiles in reading order, mirrored as a whole for a
  // right-to-left language.
  std::vector<engine::SceneObject*> tiles;
  ui::LineChart* line = nullptr;
  engine::TextVisual* bestMark = nullptr;  // the best score over its point
  engine::SceneObject* lineEmpty = nullptr;
  ui::BarChart* bars = nullptr;
  std::vector<engine::TextVisual*> barTiles;   // under each bar: its tile
  std::vector<engine::TextVisual*> barCounts;  // over each bar: its games
  engine::SceneObject* barsEmpty = nullptr;
  ui::DayStrip* strip = nullptr;
  engine::TextVisual* stripFirst = nullptr;  // the first day's date, at the strip's start
  engine::TextVisual* stripLast = nullptr;   // today's, at its end
  engine::TextVisual* exportNote = nullptr;  // what the export did

  // The numbers and the charts from the history as it is now.
  void Refresh();
  // Writes the history as history.csv (the browser downloads it).
  void OnExport();
  // Where the last export went ("" before one).
  const std::string& ExportedTo() const { return exportedTo_; }

  void OnCreated() override;
  void OnShown() override;
  void OnHidden() override;

 private:
  void GrowIn();
  void SetProgress(float p);
  std::vector<engine::Vec2> tileHomes_;
  std::string exportedTo_;
};
