// Charts the game draws itself: a line of values with its best marked, bars
// and a strip of days. Each fills its object's rectangle and draws in
// window pixels (lines, bars and cells as quads), so it is sharp at every
// window size. Mirrored, a chart reads from the right, as a right-to-left
// language does: its first value at the right end.
//
// `progress` (0 to 1) is how far a chart has grown in: the line drawn up to
// that share of its points, the bars and cells at that share of their
// height. The screen that shows a chart tweens it, or sets 1 at once for
// less motion.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/Math.h"
#include "engine/Visuals.h"

namespace ui {

// A place in a chart's rectangle: u from its left edge (0) to its right
// (1), v from its bottom (0) to its top (1).
struct ChartPoint {
  float u = 0, v = 0;
  bool operator==(const ChartPoint&) const = default;
};

// The line's points for `values` (oldest first), from 0 at the bottom to
// the largest near the top; a single value stands in the middle.
std::vector<ChartPoint> LinePoints(const std::vector<int64_t>& values, bool mirrored);

// A bar: its middle and half width across, its height (0 to 1).
struct BarSlot {
  float center = 0, halfWidth = 0, height = 0;
};
std::vector<BarSlot> BarSlots(const std::vector<int64_t>& values, bool mirrored);

// A day's cell: its left and right edges and its shade, 0 (no game) to 4
// (the busiest days).
struct StripCell {
  float left = 0, right = 0;
  int shade = 0;
};
std::vector<StripCell> StripCells(const std::vector<int64_t>& counts, bool mirrored);

class LineChart : public engine::Visual {
 public:
  std::vector<int64_t> values;
  int best = -1;  // the index of the point marked, -1 for none
  bool mirrored = false;
  float progress = 1;
  float lineWidth = 7;  // layout units
  engine::Color lineColor{0.55f, 0.8f, 1.f, 1};
  engine::Color fillColor{0.55f, 0.8f, 1.f, 0.16f};
  engine::Color gridColor{1, 1, 1, 0.1f};
  engine::Color bestColor{1.f, 0.86f, 0.36f, 1};
  void Draw(engine::DrawContext& ctx) override;
};

class BarChart : public engine::Visual {
 public:
  std::vector<int64_t> values;
  std::vector<engine::Color> colors;  // one a bar (the last one again for the rest)
  bool mirrored = false;
  float progress = 1;
  void Draw(engine::DrawContext& ctx) override;
};

class DayStrip : public engine::Visual {
 public:
  std::vector<int64_t> counts;  // oldest day first, today last
  bool mirrored = false;
  float progress = 1;
  engine::Color emptyColor{1, 1, 1, 0.08f};
  engine::Color fullColor{0.45f, 0.95f, 0.55f, 1};
  engine::Color todayColor{1.f, 0.86f, 0.36f, 1};  // the frame around today's cell
  void Draw(engine::DrawContext& ctx) override;
};

}  // namespace ui
