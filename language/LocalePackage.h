// The game's localization package: the locales it has, the one selected, and
// a table of texts per locale, written by us (assets/language/<code>.json).
//
// Texts are looked up by their English wording, so a label built with an
// English text is its own key (see LocalizedText). A locale without a text
// for a key answers with the English text; English without it, with the key.
//
// Initialisation is asynchronous: Initialize reads the list of locales at
// once and the tables follow one a frame (the selected locale's first),
// loaded by the scene's LocalePackageLoader. Sequences that need every table
// wait for IsInitialized. The selected locale lives for the process; the
// player's choice is kept by the language selection ("SelectedLocale").
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/Multicast.h"
#include "engine/SceneObject.h"

namespace language {

struct Locale {
  std::string code;  // "en", "pt-BR", "zh-Hant"
};

class LocalePackage {
 public:
  static constexpr const char* kListResource = "language/locales.json";
  static constexpr const char* kEnglish = "en";

  static LocalePackage& Get();

  // Forgets everything and starts again: reads the list of locales now;
  // the tables load over the next frames.
  void Initialize();
  bool IsInitialized() const { return initialized_; }
  // Loads the next table. Returns whether any is left.
  bool Step();
  // Loads every table still to come at once.
  void FinishInitialization();

  // The locales in the list's order.
  const std::vector<Locale>& AvailableLocales() const { return locales_; }
  // The locale of exactly this code; nullptr when there is none.
  const Locale* GetLocale(const std::string& code) const;
  const Locale* SelectedLocale() const { return selected_; }
  // A locale of AvailableLocales (or nullptr). Tells localeChanged.
  void SetSelectedLocale(const Locale* locale);
  // The selected locale's code, "en" when none is selected.
  std::string SelectedCode() const;

  // The selected locale's text for `key` (see the top of this file).
  std::string Translate(const std::string& key) const;
  // The table of `code`, once loaded; nullptr before.
  const std::map<std::string, std::string>* Table(const std::string& code) const;

  // The selected locale changed, or its table arrived: texts read again.
  engine::Multicast<> localeChanged;
  // Every table has loaded.
  engine::Multicast<> initialized;

 private:
  void Load(const std::string& code);

  std::vector<Locale> locales_;
  std::map<std::string, std::map<std::string, std::string>> tables_;
  std::vector<std::string> pending_;  // codes whose tables are still to load
  const Locale* selected_ = nullptr;
  bool initialized_ = false;
};

// Loads the package's tables, one a frame, until every one is in.
class LocalePackageLoader : public engine::Component {
 public:
  void OnFrame() override;
};

}  // namespace language
