/*
 * Stores the local time of a press and refuses further ones while that stamp is younger than the
 * lock. The age is checked on showing; nothing counts down in between.
 */
#include "economy/DailyButton.h"

#include "app/store/PrefKeys.h"
#include "economy/DailyClaim.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"

using engine::Prefs;
using engine::WallClock;

void DailyButton::OnCreated() {
  if (!myButton) myButton = Object()->GetComponent<engine::PushButton>();
}

bool DailyButton::Locked() {
  if (!Prefs().HasKey(PrefKeys::LastClickTime)) return false;
  const auto pressed = DailyClaim::ParseStamp(Prefs().GetString(PrefKeys::LastClickTime, ""));
  if (!pressed) return false;
  // Divided as doubles, so 23 h 30 min is 23.5 and still locks; a stamp ahead of the clock gives
  // negative hours and locks too.
  const double hours = static_cast<double>(WallClock::LocalTicks() - WallClock::TicksFromCivil(*pressed)) /
                       (3600.0 * WallClock::kTicksPerSecond);
  return hours < kLockHours;
}

void DailyButton::OnShown() {
  if (myButton) myButton->SetInteractable(!Locked());
}

void DailyButton::OnButtonClick() {
  Prefs().SetString(PrefKeys::LastClickTime, WallClock::Format(WallClock::LocalNow()));
  Prefs().Save();
  if (myButton) myButton->SetInteractable(false);
}
