// The board's rules as the board controller uses them: the pure rules of
// board/model/BoardRules.h, the draws of the spawn and of random tiles from
// the game's global generator, and the tutorial's boards and hand.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "board/model/BoardRules.h"

namespace rules {

// A weighted random level from minLevel upwards (WeightedLevel); draws from
// the global generator.
int WeightedRandomLevel(int minLevel, int maxLevel);

// Up to `n` different tiles picked at random (PickTiles); draws from the
// global generator.
std::vector<Cell> RandomTiles(const LevelGrid& grid, int n);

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
