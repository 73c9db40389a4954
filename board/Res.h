// Resource names and the level colours shared by the board's views.
#pragma once

#include <string>

#include "engine/Math.h"

class Res {
 public:
  static constexpr const char* GAME_DOT = "prefabs/dot";
  static constexpr const char* GAME_LINE = "prefabs/line";
  static constexpr const char* DATA_LOCALIZATION = "binaryData/localization";
  static constexpr const char* SNAPSHOT_FILE = "share.png";
  static constexpr const char* SFX_BTN = "btn";
  static constexpr const char* SFX_LEVEL_COMPLETE = "levelcomplete";
  static constexpr const char* SFX_CAMERA = "camera";
  static constexpr const char* SFX_SCORE = "sfx_score";
  static constexpr const char* SFX_DOT_HEAD = "p";
  static constexpr const char* SFX_NEW_LEVEL = "newlevel";
  static constexpr const char* SFX_PAGE_FLIP = "pageflip";
  static constexpr const char* SFX_PAGE_FLIP_MORE = "pageflip_more";

  static constexpr int kLevelColorCount = 19;
  // Colour of a level's tile face: LevelColor()[level mod 19].
  static const engine::Color* LevelColor();
  // The palette of the tile marks: every two levels that follow each other
  // (the 19th and the first too) stay apart for players with deuteranopia,
  // protanopia and tritanopia.
  static const engine::Color* MarkedLevelColor();
  // The colour of a level in the palette in use: the marks' one while the
  // tile marks are on.
  static const engine::Color& ColorOfLevel(int level);
  // The sprite of a level's mark (one shape for each of the 19 colours).
  static std::string MarkOfLevel(int level);

  // Parses "#RRGGBB" (or "#RRGGBBAA"); anything else logs
  // "Invalid Hex Color: <text>" and gives opaque white.
  static engine::Color HexToColor(const std::string& hex);
};
