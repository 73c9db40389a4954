/*
 * Supplies the tile colours: the hex table is parsed through HexToColor on first use, and
 * ColorOfLevel wraps a level into it.
 */
#include "board/Res.h"

#include <array>
#include <cctype>

#include "engine/Log.h"

namespace {
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

engine::Color Res::HexToColor(const std::string& hex) {
  const bool shapeOk = (hex.size() == 7 || hex.size() == 9) && hex[0] == '#';
  // Alpha starts at 1, so the six-digit form comes out opaque.
  float ch[4] = {1, 1, 1, 1};
  bool ok = shapeOk;
  for (size_t i = 1; ok && i < hex.size(); i += 2) {
    // The shape test leaves an even number of digits after the #, so i + 1 stays inside the text.
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      ok = false;
      break;
    }
    // For #C54C52, i = 1 reads C5, which is 197 and gives about 0.77 in channel 0.
    ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  if (!ok) {
    engine::Log::Warning("Invalid Hex Color: " + hex);
    return engine::Color::White();
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

const engine::Color* Res::LevelColor() {
  // Built once; the returned pointer stays valid until the program shuts down.
  static const std::array<engine::Color, kLevelColorCount> colors = [] {
    const char* hex[kLevelColorCount] = {"#C54C52", "#F7B122", "#28A0D1", "#69B31E", "#A3705D", "#7862AE", "#67B4A0",
                                         "#C31A1B", "#0E64AB", "#976385", "#F88E1B", "#297D2A", "#6A6A6A", "#771144",
                                         "#4D648D", "#0009BE", "#E36B3C", "#6A3391", "#A1D8FF"};
    std::array<engine::Color, kLevelColorCount> c{};
    for (int i = 0; i < kLevelColorCount; ++i) c[static_cast<size_t>(i)] = HexToColor(hex[i]);
    return c;
  }();
  return colors.data();
}

const engine::Color& Res::ColorOfLevel(int level) {
  int i = level % kLevelColorCount;
  // In C++ the remainder keeps the sign: -1 becomes 18, and 19 wraps to 0.
  if (i < 0) i += kLevelColorCount;  // a level of -1 (value 1) still gets a colour
  return LevelColor()[i];
}
