/*
 * Rests a button after each press by a deadline in the store. A press writes the deadline, and a
 * routine polls it, then enables the button and deletes the key. Showing the object takes up a
 * deadline still ahead, with the button and key that OnCreated set.
 */
#include "economy/ButtonCooldown.h"

#include <algorithm>
#include <cmath>

#include "app/store/PrefKeys.h"
#include "economy/Cooldowns.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"

namespace {
// Rounds to the nearest second, so 2.5 gives 3; a negative duration gives 0.
int64_t WholeSeconds(float seconds) {
  return std::max<int64_t>(0, std::llround(seconds));
}
}  // namespace

int64_t ButtonCooldown::Left() const {
  return Cooldowns::Remaining(cooldownKey, WholeSeconds(cooldownDuration));
}

void ButtonCooldown::OnCreated() {
  targetButton = Object()->GetComponent<engine::PushButton>();
  cooldownKey = PrefKeys::Cooldown(Object()->Name());
  if (targetButton) targetButton->AddOnClick([this] { OnClick(); });
}

void ButtonCooldown::OnShown() {
  const int64_t left = Left();
  if (targetButton) targetButton->SetInteractable(left == 0);
  if (left > 0) {
    if (running_.Running()) StopRoutine(running_);
    running_ = StartRoutine(Cooldown());
  }
}

void ButtonCooldown::OnClick() {
  if (targetButton) targetButton->SetInteractable(false);
  Cooldowns::Start(cooldownKey, WholeSeconds(cooldownDuration));
  engine::Prefs().Save();
  // The old wait goes first, so a single routine ends the rest.
  if (running_.Running()) StopRoutine(running_);
  running_ = StartRoutine(Cooldown());
}

engine::Routine ButtonCooldown::Cooldown() {
  // On the stored deadline, as the shop's: a clock set back cannot stretch it.
  co_await engine::Until([this] { return Left() == 0; });
  if (targetButton) targetButton->SetInteractable(true);
  engine::Prefs().DeleteKey(cooldownKey);
}
