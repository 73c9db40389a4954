/*
 * Holds the two tile palettes and answers, for a level, its colour and the name of its mark
 * sprite. Both answers go through the same wrapped index, so colour and mark repeat together every
 * 19 levels. The tile marks setting is read at each colour lookup, so a colour fetched earlier
 * does not follow a later change of it.
 */
#include "board/Res.h"

#include <array>
#include <cctype>

#include "engine/Accessibility.h"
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
  // The channels start at 1, so "#RRGGBB", which fills three of them, comes out opaque.
  float ch[4] = {1, 1, 1, 1};
  bool ok = shapeOk;
  // The accepted lengths leave an even number of digits after the '#', so hex[i + 1] stays inside
  // the text.
  for (size_t i = 1; ok && i < hex.size(); i += 2) {
    const int hi = HexDigit(hex[i]), lo = HexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) {
      ok = false;
      break;
    }
    // Positions 1, 3, 5 and 7 fill channels 0 to 3; "C5" gives 12 * 16 + 5 = 197, about 0.77.
    ch[(i - 1) / 2] = static_cast<float>(hi * 16 + lo) / 255.f;
  }
  if (!ok) {
    engine::Log::Warning("Invalid Hex Color: " + hex);
    return engine::Color::White();
  }
  return {ch[0], ch[1], ch[2], ch[3]};
}

const engine::Color* Res::LevelColor() {
  // Parsed once, on the first call; the returned pointer stays valid for later callers.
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

const engine::Color* Res::MarkedLevelColor() {
  // Chosen in three steps of lightness (light, middle, dark, and the 19th
  // in the middle, between the 18th and the first), with hues apart, so
  // that every two levels that follow each other stay apart for every eye.
  static const std::array<engine::Color, kLevelColorCount> colors = [] {
    const char* hex[kLevelColorCount] = {"#FCAFEB", "#B54F2F", "#6E65C0", "#FEC57A", "#0D8510", "#D970CE", "#A9D385",
                                         "#5880CF", "#BA2644", "#54DFB4", "#A58FEB", "#FB7671", "#2EEEFB", "#CA4989",
                                         "#6A792D", "#82ABF8", "#D5C130", "#0D8055", "#A855B1"};
    std::array<engine::Color, kLevelColorCount> c{};
    for (int i = 0; i < kLevelColorCount; ++i) c[static_cast<size_t>(i)] = HexToColor(hex[i]);
    return c;
  }();
  return colors.data();
}

namespace {
int PaletteIndex(int level) {
  // The remainder keeps the sign of the level: 19 gives 0, while -1 gives -1 and is lifted to 18.
  int i = level % Res::kLevelColorCount;
  if (i < 0) i += Res::kLevelColorCount;  // a level of -1 (value 1) still gets a colour
  return i;
}
}  // namespace

const engine::Color& Res::ColorOfLevel(int level) {
  return (engine::access::TileMarks() ? MarkedLevelColor() : LevelColor())[PaletteIndex(level)];
}

std::string Res::MarkOfLevel(int level) { return "tile_mark_" + std::to_string(PaletteIndex(level)); }
