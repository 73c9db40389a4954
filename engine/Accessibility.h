// The player's accessibility switches, one question each for every look
// that honours them: less motion, tiles marked by more than colour, larger
// text. The settings screen sets them from the saved preferences; views
// that redo their look on a change compare Version().
#pragma once

#include <cstdint>

namespace engine::access {

// Shakes, bursts, rays and bounces are left out and slides become fades.
// A look that moves asks this before it starts its motion.
bool ReduceMotion();
void SetReduceMotion(bool on);

// Each tile level carries a mark of its own and the palette chosen to stay
// apart for colour-blind players.
bool TileMarks();
void SetTileMarks(bool on);

// Labels are drawn 1.25 times as large (TextScale).
bool LargeText();
void SetLargeText(bool on);
inline constexpr float kLargeTextScale = 1.25f;
float TextScale();

// Changes whenever a switch does.
uint64_t Version();

}  // namespace engine::access
