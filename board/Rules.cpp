#include "board/Rules.h"

#include <algorithm>
#include <cmath>

#include "engine/Random.h"

namespace rules {

int WeightedRandomLevel(int minLevel, int maxLevel) {
  // The draw in whole hundredths: r < 0.6 exactly when the hundredths are
  // below 60 (1.0, both ends being included, counts as 99).
  const float r = engine::Random::value();
  const int percent = std::min(99, static_cast<int>(r * 100.f));
  return WeightedLevel(minLevel, maxLevel, percent, [](int lo, int hi) { return engine::Random::Range(lo, hi); });
}

std::vector<Cell> RandomTiles(const LevelGrid& grid, int n) {
  return PickTiles(grid, n, [](int count) { return engine::Random::Range(0, count); });
}

// ----------------------------------------------------------- the tutorial

std::vector<CellLevel> GuideBoard(int step) {
  // A few tiles across the middle row (row 3), each chain one idea longer:
  // two equal tiles; the next power of two joins; four equal tiles; a
  // climbing chain.
  switch (step) {
    case 0:
      return {{{2, 4}, 0}, {{2, 3}, 0}};
    case 1:
      return {{{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 1}};
    case 2:
      return {{{0, 3}, 0}, {{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 0}};
    case 3:
      return {{{0, 3}, 0}, {{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 1}, {{4, 3}, 2}};
    default:
      return {};
  }
}

std::optional<HandPoint> GuideHandAt(float t, size_t count) {
  if (count < 2 || !(t >= 0)) return std::nullopt;
  t = std::min(t, kGuideHandPath);
  const float step = kGuideHandPath / static_cast<float>(count);
  const float along = t / step;
  const size_t i = std::max<size_t>(1, static_cast<size_t>(std::ceil(along)));
  if (i >= count) return std::nullopt;
  return HandPoint{i - 1, std::clamp(along - static_cast<float>(i) + 1.f, 0.f, 1.f)};
}

}  // namespace rules
