#include "economy/ButtonCooldown.h"

#include <algorithm>
#include <cmath>

#include "app/store/PrefKeys.h"
#include "economy/Cooldowns.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"

namespace {
int64_t WholeSeconds(float seconds) {
  return std::max<int64_t>(0, std::llround(seconds));
}
}  // namespace

void ButtonCooldown::OnCreated() {
  targetButton = Object()->GetComponent<engine::PushButton>();
  cooldownKey = PrefKeys::Cooldown(Object()->Name());
  if (targetButton) targetButton->AddOnClick([this] { OnClick(); });
}

void ButtonCooldown::OnShown() {
  const int64_t left = Cooldowns::Remaining(cooldownKey, WholeSeconds(cooldownDuration));
  if (targetButton) targetButton->SetInteractable(left == 0);
  if (left > 0) {
    if (running_.Running()) StopRoutine(running_);
    running_ = StartRoutine(Cooldown(left));
  }
}

void ButtonCooldown::OnClick() {
  if (targetButton) targetButton->SetInteractable(false);
  const int64_t seconds = WholeSeconds(cooldownDuration);
  Cooldowns::Start(cooldownKey, seconds);
  engine::Prefs().Save();
  if (running_.Running()) StopRoutine(running_);
  running_ = StartRoutine(Cooldown(seconds));
}

engine::Routine ButtonCooldown::Cooldown(int64_t seconds) {
  const int64_t until = Cooldowns::Now() + seconds;
  co_await engine::Until([until] { return Cooldowns::Now() >= until; });
  if (targetButton) targetButton->SetInteractable(true);
  engine::Prefs().DeleteKey(cooldownKey);
}
