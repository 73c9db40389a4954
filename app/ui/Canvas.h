// The user-interface canvas: 1080 x 1920 layout units, shown by a camera
// 10 world units tall, so one world unit is 192 layout units.
#pragma once

namespace ui {
inline constexpr float kCanvasWidth = 1080.f;
inline constexpr float kCanvasHeight = 1920.f;
inline constexpr float kCanvasToWorld = 10.f / kCanvasHeight;
}  // namespace ui
