/*
 * Fills the language drop-down and carries a choice through to the screen. Set-up waits for the
 * locale package, lists the locales that are not right-to-left, finds the starting entry from the
 * saved preference or the device's language, and hands the options to the drop-down. A change of
 * value comes back as an index into the same filtered list and starts a routine that selects the
 * locale, then a frame later saves it, swaps the flag images and restyles the scene's texts. Each
 * restyled text keeps its earlier font and alignment in a component on its own object, so the
 * switch can be undone.
 */
#include "language/LocaleDropdown.h"

#include <algorithm>
#include <cctype>

#include "app/store/PrefKeys.h"
#include "engine/Dropdown.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/Culture.h"
#include "language/LocaleCodes.h"

using engine::Prefs;
using language::LocalePackage;

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string Trim(const std::string& s) {
  // The all-blank case must leave early, because substr throws when its start is npos. Otherwise
  // the length counts both end positions: for " ab " they are 1 and 2, giving 2 characters.
  const size_t first = s.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

// What a text looked like before it took the right-to-left look.
class OwnTextLook : public engine::Component {
 public:
  // Empty while no look is stored; ApplyTextLook clears it after putting the look back.
  std::string font;
  engine::TextAlign align = engine::TextAlign::Center;
};

}  // namespace

bool LocaleDropdown::IsRTLLocale(const std::string& code) { return language::IsRightToLeftCode(code); }

std::string LocaleDropdown::GetLocaleShortCode(const std::string& code) { return language::ShortCode(code); }

bool LocaleDropdown::FontSupportsRTL(const std::string& font) {
  if (font.empty()) return false;
  engine::Scene* scene = engine::Scene::Current();
  platform::Platform* p = scene ? scene->GetPlatform() : nullptr;
  // Either letter is enough, so a font with only one of the two scripts passes. Without a scene or
  // platform the answer is false.
  return p && (p->FontHasGlyph(font, U'\u0627') || p->FontHasGlyph(font, U'\u05D0'));
}

void LocaleDropdown::OnStarted() { StartRoutine(SetUp()); }

std::string LocaleDropdown::FlagFor(const std::string& code) const {
  const std::string name = "flag_" + GetLocaleShortCode(code);
  if (engine::Resources::Get().LoadSprite(name, false)) return name;
  // The English fallback is filled in by SetUp; until then it may be empty and the default flag is
  // used.
  return fallbackEnglishFlag.empty() ? defaultFlagSprite : fallbackEnglishFlag;
}

engine::Routine LocaleDropdown::SetUp() {
  LocalePackage& package = LocalePackage::Get();
  co_await engine::Until([&package] { return package.IsInitialized(); });

  // Must be set before the options are built, since FlagFor falls back on it.
  fallbackEnglishFlag = engine::Resources::Get().LoadSprite("flag_en", false) ? "flag_en" : defaultFlagSprite;
  // The list holds pointers into the package's own vector, so they are good only until the package
  // is initialized again.
  filteredLocales.clear();
  for (const language::Locale& l : package.AvailableLocales())
    if (!IsRTLLocale(l.code)) filteredLocales.push_back(&l);
  if (!languageDropdown) co_return;
  languageDropdown->ClearOptions();

  int start = 0;
  if (Prefs().HasKey(LocalePrefKey)) {
    // A saved code that is not in the filtered list, such as a right-to-left one, leaves the start
    // at 0.
    const std::string saved = Prefs().GetString(LocalePrefKey);
    for (size_t i = 0; i < filteredLocales.size(); ++i)
      if (filteredLocales[i]->code == saved) {
        start = static_cast<int>(i);
        break;
      }
  } else {
    engine::Scene* scene = engine::Scene::Current();
    const std::string device = scene && scene->GetPlatform() ? scene->GetPlatform()->SystemLanguage() : "";
    const std::string system = Lower(language::SystemLanguageName(device));
    bool matched = false;
    for (size_t i = 0; i < filteredLocales.size() && !matched; ++i) {
      if (system.rfind(GetLocaleShortCode(filteredLocales[i]->code), 0) != 0) continue;
      start = static_cast<int>(i);
      Prefs().SetString(LocalePrefKey, filteredLocales[i]->code);
      Prefs().Save();
      matched = true;
    }
    // No match: English, when it is offered, is chosen and saved.
    for (size_t i = 0; i < filteredLocales.size() && !matched && !Prefs().HasKey(LocalePrefKey); ++i) {
      if (GetLocaleShortCode(filteredLocales[i]->code) != "en") continue;
      start = static_cast<int>(i);
      // Saving creates the preference, so the HasKey test in the loop's condition ends the search
      // at the first English entry.
      Prefs().SetString(LocalePrefKey, filteredLocales[i]->code);
      Prefs().Save();
    }
  }

  std::vector<engine::DropdownOption> options;
  for (const language::Locale* l : filteredLocales) {
    std::string name = language::NativeLanguageName(l->code);
    // Drops a region given in brackets: "português (Brasil)" is shown as "português".
    if (const size_t paren = name.find('('); paren != std::string::npos) name = Trim(name.substr(0, paren));
    // Options are added in the order of filteredLocales, which lets the drop-down's index pick the
    // locale directly in ApplyLocale.
    options.push_back({name, FlagFor(l->code), engine::Color::White(), GetLocaleShortCode(l->code)});
  }
  languageDropdown->AddOptions(options);
  // The handler goes on before the value is set, so a start index other
  // than 0 is applied through it.
  if (handler_ == 0) handler_ = languageDropdown->onValueChanged.Add([this](int index) { OnLocaleSelected(index); });
  languageDropdown->SetValue(start);
  languageDropdown->RefreshShownValue();
  ready_ = true;
}

void LocaleDropdown::OnLocaleSelected(int index) { ApplyLocale(index); }

void LocaleDropdown::ApplyLocale(int index) {
  if (index < 0 || static_cast<size_t>(index) >= filteredLocales.size()) return;
  StartRoutine(Apply(filteredLocales[static_cast<size_t>(index)]));
}

engine::Routine LocaleDropdown::Apply(const language::Locale* locale) {
  LocalePackage::Get().SetSelectedLocale(locale);
  co_await engine::NextFrame();
  // The full code is saved, not the short one, because SetUp compares it exactly with the listed
  // codes.
  Prefs().SetString(LocalePrefKey, locale->code);
  Prefs().Save();
  std::string flag = "flag_" + GetLocaleShortCode(locale->code);
  if (!engine::Resources::Get().LoadSprite(flag, false))
    flag = !fallbackEnglishFlag.empty() ? fallbackEnglishFlag : defaultFlagSprite;
  for (engine::ImageVisual* image : {flagImage, selectedFlagImage})
    if (image) image->sprite = flag;
  UpdateAllTextFonts();
  engine::Log::Info("✅ Language changed to: " + locale->code);
}

void LocaleDropdown::UpdateAllTextFonts() {
  ApplyTextLook(GetScene().Root(), localizedTextFont);
  const language::Locale* selected = LocalePackage::Get().SelectedLocale();
  const bool rtl = selected && IsRTLLocale(selected->code);
  engine::Log::Info(std::string("✅ Fonts updated for ") + (rtl ? "RTL" : "LTR") + " locale.");
}

void LocaleDropdown::ApplyTextLook(engine::SceneObject* root, const std::string& rightToLeftFont) {
  if (!root) return;
  const language::Locale* selected = LocalePackage::Get().SelectedLocale();
  const bool rtl = selected && IsRTLLocale(selected->code);
  std::vector<engine::TextVisual*> texts;
  root->GetComponentsInChildren(texts, true);
  for (engine::TextVisual* t : texts) {
    auto* own = t->Object()->GetComponent<OwnTextLook>();
    if (!rtl) {
      // The flag is cleared on every text, but font and alignment are put back only where a look
      // was stored.
      t->rightToLeft = false;
      // Clearing the flag alone would leave the fallback font and the
      // right alignment on every text that took them.
      if (own && !own->font.empty()) {
        t->font = own->font;
        t->align = own->align;
        own->font.clear();
      }
      continue;
    }
    // A text whose font already has one of the letters is left as it is. On a repeated pass this
    // also skips texts switched earlier, if the replacement font has one.
    if (FontSupportsRTL(t->font)) continue;
    if (!own) own = t->Object()->AddComponent<OwnTextLook>();
    // Stores the look only once: a second pass under a right-to-left locale would otherwise record
    // the replacement font as the text's own.
    if (own->font.empty()) {
      own->font = t->font;
      own->align = t->align;
    }
    t->font = rightToLeftFont;
    t->rightToLeft = true;
    // Midline right: the engine centres every line of a text vertically.
    // A text laid out from the left starts at the right; a centred one
    // stays centred, since right-aligned in its box a number leaves its
    // circle and a button's word its button.
    if (own->align == engine::TextAlign::Left) t->align = engine::TextAlign::Right;
  }
}
