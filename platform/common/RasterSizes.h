// The sizes at which backends rasterise sprites, shared by the desktop's SDL
// canvas and the browser's Canvas 2D, so both keep the same rasters.
#pragma once

#include <algorithm>

namespace platform {

// Sprite rasters come in steps of 16 pixels, so a sprite that grows by a
// pixel reuses its raster, while one drawn large stays sharp. Large
// pictures (backgrounds, panels) keep their size while they are shown:
// rasterised at exactly that size they are copied without scaling.
inline int SpriteBucket(int pixels) {
  constexpr int kStep = 16, kMin = 8, kMax = 2048, kExactFrom = 256;
  if (pixels <= kMin) return kMin;
  if (pixels >= kExactFrom) return std::min(pixels, kMax);
  const int rounded = (pixels + kStep - 1) / kStep * kStep;
  return std::min(rounded, kMax);
}

}  // namespace platform
