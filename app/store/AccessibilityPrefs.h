// The accessibility switches as the player set them: read from the store
// into the looks' switches (engine/Accessibility.h) at start-up and after a
// reset, and written back when the settings screen turns one.
#pragma once

namespace platform {
class Platform;
}

namespace accessprefs {

// "TileMarks", "ReduceMotion", "LargeText" into engine::access. A
// "ReduceMotion" never set follows the machine (the page's
// prefers-reduced-motion).
void Load(const platform::Platform* machine);

// The machine's wish for less motion changed: a player who never chose
// follows it.
void FollowMachine(bool reduce);

// Turns a switch and keeps it in the store at once.
void SetTileMarks(bool on);
void SetReduceMotion(bool on);
void SetLargeText(bool on);

}  // namespace accessprefs
