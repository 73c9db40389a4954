/*
 * Shows one of two guide objects and hides the other when the button is clicked, judging by the
 * selected locale's base code once the package has loaded.
 */
#include "language/PowerGuideLanguageSwitcher.h"

#include <algorithm>

#include "engine/Log.h"
#include "language/LocaleCodes.h"
#include "language/LocalePackage.h"

using language::LocalePackage;

void PowerGuideLanguageSwitcher::OnButtonClick() { StartRoutine(Choose()); }

engine::Routine PowerGuideLanguageSwitcher::Choose() {
  LocalePackage& package = LocalePackage::Get();
  co_await engine::Until([&package] { return package.IsInitialized(); });
  // Loaded tables do not imply a selection, so this can still be null.
  const language::Locale* locale = package.SelectedLocale();
  if (!locale) {
    engine::Log::Error("❌ Locale not initialized yet");
    co_return;
  }
  const std::string base = language::BaseCode(locale->code);
  engine::Log::Info("🌍 Current Language: " + base);
  // Compared by base code, so "en-US" matches the entry "en".
  const bool special = std::find(specialLanguages.begin(), specialLanguages.end(), base) != specialLanguages.end();
  if (PowerGuide) PowerGuide->SetActive(special);
  if (PowerGuideTab) PowerGuideTab->SetActive(!special);
}
