// A game controller's stick as the eight directions of the d-pad: pushed
// past most of its travel it points one way (the nearest of eight), let
// back near the middle it points nowhere, and in between it keeps what it
// had, so a stick held at the edge of a sector does not flicker.
#pragma once

#include <cmath>
#include <string>

namespace platform {

// `x` to the right and `y` downward, each from -1 to 1 (as the controllers
// report them). Returns the direction's pad name ("up", "upright", …) or
// "" for none.
inline std::string StickDirection(float x, float y, const std::string& current) {
  const float length = std::hypot(x, y);
  if (length < 0.35f) return "";
  if (length < 0.6f) return current;
  static const char* const kNames[8] = {"right", "upright", "up", "upleft", "left", "downleft", "down", "downright"};
  // Angle counter-clockwise from the right, with y turned upward.
  const float turns = std::atan2(-y, x) / 6.2831853f;
  const int sector = static_cast<int>(std::lround(turns * 8.f)) & 7;
  return kNames[sector];
}

}  // namespace platform
