#include "economy/DateDisplay.h"

#include <string>

#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "platform/Platform.h"

void DateDisplay::OnStarted() {
  const engine::CivilTime today = engine::WallClock::LocalNow();
  if (dayText) dayText->text = std::to_string(today.day);
  if (!monthText) return;
  const platform::Platform* machine = GetScene().GetPlatform();
  monthText->text = machine ? machine->AbbreviatedMonthName(today.month)
                            : platform::Platform::InvariantAbbreviatedMonthName(today.month);
}
