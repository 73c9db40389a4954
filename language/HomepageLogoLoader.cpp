/*
 * Brings the home page into the player's language at startup. A routine waits until the locale
 * package has loaded its tables, takes a base code from the saved preference or else from the
 * device's language, selects the locale of exactly that code when the package has one, and then
 * sets the logo. The logo step runs whether or not a locale was selected.
 */
#include "language/HomepageLogoLoader.h"

#include <algorithm>
#include <cctype>

#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocaleCodes.h"
#include "language/LocalePackage.h"

using engine::Prefs;
using language::LocalePackage;

void HomepageLogoLoader::OnStarted() { StartRoutine(Load()); }

std::string HomepageLogoLoader::GetSavedLocaleOrDefault() {
  const std::string saved = Prefs().GetString(LocalePrefKey, "");
  // An empty saved value counts as no choice, so the device's language is consulted as on a first
  // launch.
  if (Prefs().HasKey(LocalePrefKey) && !saved.empty()) return language::BaseCode(saved);
  engine::Scene* scene = engine::Scene::Current();
  const std::string device = scene && scene->GetPlatform() ? scene->GetPlatform()->SystemLanguage() : "";
  std::string system = language::SystemLanguageName(device);
  std::transform(system.begin(), system.end(), system.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Every locale here, the right-to-left ones too.
  for (const language::Locale& l : LocalePackage::Get().AvailableLocales()) {
    const std::string base = language::BaseCode(l.code);
    // A prefix test: on a French device "french" starts with "fr", so the listed code is saved in
    // full and "fr" returned. Among locales sharing a base, the first in the list wins.
    if (system.rfind(base, 0) != 0) continue;
    Prefs().SetString(LocalePrefKey, l.code);
    Prefs().Save();
    return base;
  }
  Prefs().SetString(LocalePrefKey, "en");
  Prefs().Save();
  return "en";
}

void HomepageLogoLoader::SetLogoForLanguage(const std::string& code) {
  const std::string name = "logo_" + code;
  if (engine::Resources::Get().LoadSprite(name, false)) {
    if (homepageLogo) homepageLogo->sprite = name;
    engine::Log::Info("✅ Loaded homepage logo: " + name);
    return;
  }
  if (homepageLogo) homepageLogo->sprite = defaultLogoSprite;
  engine::Log::Warning("⚠️ No logo found for " + code + ", using default.");
}

engine::Routine HomepageLogoLoader::Load() {
  LocalePackage& package = LocalePackage::Get();
  co_await engine::Until([&package] { return package.IsInitialized(); });
  const std::string base = GetSavedLocaleOrDefault();
  if (const language::Locale* locale = package.GetLocale(base)) {
    package.SetSelectedLocale(locale);
    engine::Log::Info("✅ Locale applied at startup: " + locale->code);
    if (onLocaleApplied) onLocaleApplied();
  }
  SetLogoForLanguage(base);
  done_ = true;
}
