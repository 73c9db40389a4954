/*
 * Decides from a local date and the player's record which background theme applies.
 */
#include "app/screens/Themes.h"

namespace themes {

bool InChristmasWindow(const engine::CivilTime& d) {
  // The window crosses the new year, so each month has its own test: 31 December and 3 January
  // pass, 4 January fails.
  return (d.month == 12 && d.day >= 22) || (d.month == 1 && d.day <= 3);
}

bool ChristmasForced(const engine::CivilTime& d) {
  return d.month == 12 && d.day >= 22 && d.day <= 25;
}

int ThemeOfTheDay(const ThemeChoice& record, const engine::CivilTime& localDate,
                  const std::function<int()>& drawZeroOrOne) {
  int theme = record.nowTheme;
  if (!record.forceTheme && record.bestRecord > 0 && drawZeroOrOne) theme = drawZeroOrOne();
  // Comes after the draw so that Christmas overrides it.
  if (InChristmasWindow(localDate) && ChristmasForced(localDate) && !record.forceChristmas) theme = kChristmasTheme;
  return theme;
}

bool ShowsChristmasDecoration(int nowTheme, const engine::CivilTime& localDate) {
  return nowTheme == kChristmasTheme && InChristmasWindow(localDate);
}

}  // namespace themes
