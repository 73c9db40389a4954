/*
 * Refreshes the home page's labels from the preferences on each frame, and on the same frame
 * watches for two changes: a longer highest block, which queues the panel, and a new calendar day,
 * which updates the daily icon. OnStarted hides the panel and takes the first date to compare
 * with.
 */
#include "app/screens/HomePageLoader.h"

#include <string>

#include "app/store/PrefKeys.h"
#include "app/ui/PopupQueue.h"
#include "board/NumberFormat.h"
#include "economy/DailyClaim.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"

using engine::Prefs;

HomePageLoader* HomePageLoader::instance = nullptr;

namespace {

// Leaves out the time of day, so two calls on the same day compare equal.
engine::CivilTime Today() {
  const engine::CivilTime now = engine::WallClock::LocalNow();
  return {now.year, now.month, now.day};
}

int DigitCount(int64_t v) {
  return static_cast<int>(std::to_string(v < 0 ? -v : v).size());
}

}  // namespace

void HomePageLoader::OnStarted() {
  if (UIManager) UIManager->SetActive(false);
  instance = this;
  ToggleDailyRewardIcon();
  lastCheckedDate = Today();
}

void HomePageLoader::OnDestroyed() {
  // Clears the pointer only if it is still this page's, so a page started later keeps its own.
  if (instance == this) instance = nullptr;
}

void HomePageLoader::ToggleDailyRewardIcon() {
  // The daily screen's own rule: an unlocked day that is not claimed yet
  // keeps the icon, though the screen has stamped it with today's date.
  if (iconPng) iconPng->SetActive(DailyClaim::CanClaimToday());
}

void HomePageLoader::OnFrame() {
  const int64_t v = Prefs().GetInt(PrefKeys::HighestBlockValue, 2);
  if (highestBlockText) highestBlockText->text = Prefs().GetString(PrefKeys::HighestBlockFormatted, "0");
  if (levelText) levelText->text = " - " + std::to_string(Prefs().GetInt(PrefKeys::PlayerLevel, 1));
  if (NextBlock) NextBlock->text = numberformat::Short(v * 2);
  // From a count of 0, a block of 128 opens the panel with 3 digits; 256 and 512 do not, and 1024
  // does with 4.
  if (v >= 100 && DigitCount(v) > lastDigitCount) {
    engine::Log::Info("🔔 Digit transition detected! " + std::to_string(lastDigitCount) + " → " +
                      std::to_string(DigitCount(v)));
    if (UIManager) ui::PopupQueue::Open(UIManager);
    lastDigitCount = DigitCount(v);
  }
  const engine::CivilTime today = Today();
  if (!(today == lastCheckedDate)) {
    lastCheckedDate = today;
    ToggleDailyRewardIcon();
  }
}
