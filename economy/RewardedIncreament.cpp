/*
 * Keeps a text on the coin balance in short form and pays out the selected daily reward. The text
 * is set by the balance's change event, on show and again each frame.
 */
#include "economy/RewardedIncreament.h"

#include <cmath>
#include <cstdio>

#include "app/store/PrefKeys.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"

// Below 1000 the number is written in full. 1250 gives 12.5 tenths, rounded to 13, so "1.3K"; 2000
// gives 20 tenths, a whole number, so "2K".
std::string RewardedIncreament::ShortBalance(int64_t coins) {
  if (coins < 1000) return std::to_string(coins);
  // Largest first: the loop takes the first step the amount reaches.
  static const std::pair<double, const char*> kSteps[] = {{1e12, "T"}, {1e9, "B"}, {1e6, "M"}, {1e3, "K"}};
  for (const auto& [step, suffix] : kSteps) {
    if (static_cast<double>(coins) < step) continue;
    // One decimal at most, rounded half away from zero, no trailing zero.
    const double tenths = std::round(static_cast<double>(coins) / step * 10.0);
    char text[48];
    if (std::fmod(tenths, 10.0) == 0)
      std::snprintf(text, sizeof text, "%.0f%s", tenths / 10.0, suffix);
    else
      std::snprintf(text, sizeof text, "%.1f%s", tenths / 10.0, suffix);
    return text;
  }
  return std::to_string(coins);
}

void RewardedIncreament::OnCreated() {
  balanceHandler_ = Balance::Changed().Add([this](int coins) { Show(coins); });
}

void RewardedIncreament::OnDestroyed() {
  // The handler captures this, so it must not outlive the component.
  Balance::Changed().Remove(balanceHandler_);
}

void RewardedIncreament::Show(int coins) {
  if (DiamondUIText) DiamondUIText->text = ShortBalance(coins);
}

void RewardedIncreament::OnShown() {
  Show(Balance::ShownCoins());
}

void RewardedIncreament::OnFrame() {
  Show(Balance::ShownCoins());
}

void RewardedIncreament::RewardedUpdate(const engine::SceneObject* from) {
  const int value = engine::Prefs().GetInt(PrefKeys::SelectedDailyReward, 0);
  engine::Log::Info("Value of selectedDailyReward is: " + std::to_string(value));
  // Added before Save so that the flush includes it. With no reward selected the value is 0, and
  // Send returns without a flight.
  Balance::AddCoins(value);
  engine::Prefs().Save();
  RewardFlight::Send(Balance::Held::Gems, value, from ? from : Object());
}
