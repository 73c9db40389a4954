/*
 * Checks the local date against the last one drawn on each frame, and rewrites the texts when day,
 * month or year differs.
 */
#include "economy/DateDisplay.h"

#include <string>

#include "engine/Visuals.h"
#include "language/Culture.h"

void DateDisplay::OnStarted() {
  Show();
}

void DateDisplay::OnShown() {
  Show();
}

void DateDisplay::OnFrame() {
  const engine::CivilTime now = engine::WallClock::LocalNow();
  if (now.day != shown_.day || now.month != shown_.month || now.year != shown_.year) Show();
}

void DateDisplay::Show() {
  const engine::CivilTime today = engine::WallClock::LocalNow();
  // Recorded even if a text is unset, so OnFrame stays quiet until the date changes.
  shown_ = {today.year, today.month, today.day};
  if (dayText) dayText->text = std::to_string(today.day);
  if (monthText) monthText->text = language::MonthAbbreviation(today.month);
}
