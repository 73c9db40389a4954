#include "economy/DateDisplay.h"

#include <string>

#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"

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
  shown_ = {today.year, today.month, today.day};
  if (dayText) dayText->text = std::to_string(today.day);
  if (!monthText) return;
  const platform::Platform* machine = GetScene().GetPlatform();
  monthText->text = machine ? machine->AbbreviatedMonthName(today.month)
                            : platform::Platform::InvariantAbbreviatedMonthName(today.month);
}
