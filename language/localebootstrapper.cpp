/*
 * Reads the saved language code from the preferences, looks it up in the shared package and
 * selects the match; an unknown code ends the call without a log line.
 */
#include "language/localebootstrapper.h"

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "language/LocalePackage.h"

void localebootstrapper::ApplySavedLocaleEarly() {
  const std::string code = engine::Prefs().GetString(PrefKeys::SelectedLocale, "en");
  language::LocalePackage& package = language::LocalePackage::Get();
  const language::Locale* locale = package.GetLocale(code);
  if (!locale) return;
  package.SetSelectedLocale(locale);
  engine::Log::Info("✅ Locale applied BEFORE first scene: " + locale->code);
}
