/*
 * Holds the process's locales and their text tables and answers lookups from them. Initialize
 * reads the list and queues each code; every Step then loads one table, and the last one sets the
 * initialized flag and raises the event. Selecting a locale, or the arrival of its table, raises
 * localeChanged so that listeners read their texts again. A list or table that cannot be read is
 * logged and replaced by English fallbacks instead of stopping the game.
 */
#include "language/LocalePackage.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"

namespace language {

LocalePackage& LocalePackage::Get() {
  static LocalePackage package;
  return package;
}

void LocalePackage::Initialize() {
  locales_.clear();
  tables_.clear();
  pending_.clear();
  // Cleared together with the list, since it points into it.
  selected_ = nullptr;
  initialized_ = false;
  const auto text = engine::Resources::Get().LoadText(kListResource);
  // With exceptions turned off, malformed JSON yields a discarded value, which fails the is_object
  // test below just as a missing file does.
  const auto list = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (list.is_object() && list.contains("locales") && list["locales"].is_array()) {
    // Entries that are not strings, are empty or repeat an earlier code are dropped: ["en", "fr",
    // "en"] gives two locales.
    for (const auto& code : list["locales"])
      if (code.is_string() && !code.get<std::string>().empty() && !GetLocale(code.get<std::string>()))
        locales_.push_back({code.get<std::string>()});
  }
  if (locales_.empty()) {
    // The game still runs, in the English of its screens.
    engine::Log::Error(std::string("language: no locales in ") + kListResource + "; the screens keep their English");
    locales_.push_back({kEnglish});
  }
  // The locale vector no longer changes: pointers into it stay valid.
  for (const Locale& l : locales_) pending_.push_back(l.code);
}

const Locale* LocalePackage::GetLocale(const std::string& code) const {
  for (const Locale& l : locales_)
    if (l.code == code) return &l;
  return nullptr;
}

void LocalePackage::Load(const std::string& code) {
  // Creates the entry before reading, so a failed load still leaves an empty table and Translate
  // moves on to English.
  std::map<std::string, std::string>& table = tables_[code];
  const std::string resource = "language/" + code + ".json";
  const auto text = engine::Resources::Get().LoadText(resource);
  const auto json = text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
  if (!json.is_object()) {
    engine::Log::Error("language: the table " + resource + (text ? " is not a JSON object" : " is missing") +
                       "; its texts are the English ones");
    return;
  }
  for (const auto& [key, value] : json.items()) {
    if (value.is_string())
      table[key] = value.get<std::string>();
    else
      engine::Log::Warning("language: " + resource + ": the text of \"" + key + "\" is not a string; skipped");
  }
}

bool LocalePackage::Step() {
  if (pending_.empty()) return false;
  // The selected locale's table goes first: its texts are on the screen.
  auto next = pending_.begin();
  if (selected_) {
    auto wanted = std::find(pending_.begin(), pending_.end(), selected_->code);
    if (wanted != pending_.end()) next = wanted;
  }
  // Copied, because erasing the element would invalidate a reference to it.
  const std::string code = *next;
  pending_.erase(next);
  Load(code);
  if (selected_ && selected_->code == code) localeChanged();
  if (pending_.empty() && !initialized_) {
    // Set before the event is raised, so its handlers already see IsInitialized as true. The flag
    // also keeps the event to once per Initialize.
    initialized_ = true;
    initialized();
  }
  return !pending_.empty();
}

void LocalePackage::FinishInitialization() {
  while (Step()) {
  }
}

void LocalePackage::SetSelectedLocale(const Locale* locale) {
  if (locale && !GetLocale(locale->code)) return;
  // Looked up again by code, so the stored pointer refers to this package's list even when the
  // caller passed a copy.
  selected_ = locale ? GetLocale(locale->code) : nullptr;
  localeChanged();
}

std::string LocalePackage::SelectedCode() const { return selected_ ? selected_->code : kEnglish; }

const std::map<std::string, std::string>* LocalePackage::Table(const std::string& code) const {
  auto it = tables_.find(code);
  return it == tables_.end() ? nullptr : &it->second;
}

std::string LocalePackage::Translate(const std::string& key) const {
  for (const std::string& code : {SelectedCode(), std::string(kEnglish)}) {
    if (const auto* table = Table(code)) {
      auto it = table->find(key);
      // An empty translation counts as missing and gives way to the English text, then to the key.
      if (it != table->end() && !it->second.empty()) return it->second;
    }
  }
  return key;
}

void LocalePackageLoader::OnFrame() {
  LocalePackage::Get().Step();
}

}  // namespace language
