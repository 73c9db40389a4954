// The board's rules as the board controller uses them: the pure rules of
// board/model/BoardRules.h (a game's draws are its model's, from the game's
// own stream), and the tutorial's boards and hand.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "board/model/BoardRules.h"

namespace rules {

// ---- the tutorial
// Tutorial steps: the tutorial runs while fewer than this many are done.
inline constexpr int kGuideSteps = 4;
// The tiles of the tutorial board for `step` (0 to 3), in the order the hand
// visits them; none for any other step.
std::vector<CellLevel> GuideBoard(int step);
// How far the hand's path goes before it starts again.
inline constexpr float kGuideHandPath = 1.6f;
// The hand's place on its path at progress `t` (0 to kGuideHandPath) along
// `count` tiles: `fraction` of the way from tile `from` to tile `from + 1`.
// None once it has passed the last tile (the path starts again) or when
// there are fewer than two tiles.
struct HandPoint {
  size_t from = 0;
  float fraction = 0;
};
std::optional<HandPoint> GuideHandAt(float t, size_t count);

}  // namespace rules
