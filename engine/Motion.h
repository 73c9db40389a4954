// Whether the player asked for less motion. The game's decorative motion
// (the bursts and flashes of a merge, a hammer's shards, rewards flying to
// their counters) asks here before it plays and is left out while it holds;
// the board's own movements and the screens' timings do not change. One
// switch for the whole game, set from the player's setting; off by default.
#pragma once

namespace engine::motion {

bool Reduced();
void SetReduced(bool reduced);

}  // namespace engine::motion
