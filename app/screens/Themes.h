// The background themes' calendar: the Christmas season and the theme the
// home menu picks for the day.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/WallClock.h"

namespace themes {

// Theme 3 is the Christmas night.
inline constexpr int kChristmasTheme = 3;

// 22 December to 3 January: the Christmas decoration may show.
bool InChristmasWindow(const engine::CivilTime& localDate);
// 22 to 25 December: the Christmas theme is put on unless the player left
// it by hand.
bool ChristmasForced(const engine::CivilTime& localDate);

// What the player record holds about the theme.
struct ThemeChoice {
  int nowTheme = 0;
  bool forceTheme = false;      // the player chose a theme by hand
  bool forceChristmas = false;  // the player left the Christmas theme by hand
  int64_t bestRecord = -1;
};

// The theme of the day: a player who never chose by hand and has finished a
// game with a score gets theme 0 or 1 (`drawZeroOrOne`, called only then);
// from 22 to 25 December the Christmas theme, unless left by hand.
int ThemeOfTheDay(const ThemeChoice& record, const engine::CivilTime& localDate,
                  const std::function<int()>& drawZeroOrOne);

// Whether the Christmas decoration shows instead of the plain logo.
bool ShowsChristmasDecoration(int nowTheme, const engine::CivilTime& localDate);

}  // namespace themes
