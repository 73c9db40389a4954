#include "board/Rules.h"

#include <algorithm>
#include <cmath>


namespace rules {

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
