#include "app/strings/Localization.h"

#include <array>
#include <cstddef>

#include "app/store/Storage.h"
#include "app/strings/CSVReader.h"
#include "engine/Log.h"

namespace {

// The device language codes of each language, by index: on an iPhone and
// on Android. Index 8 is simplified and index 9 traditional Chinese.
struct LanguageCodes {
  std::vector<std::string> iphone;
  std::vector<std::string> android;
};

const std::array<LanguageCodes, 12>& CodeTable() {
  static const std::array<LanguageCodes, 12> table = {{
      {{"en"}, {"en"}},
      {{"fr"}, {"fr"}},
      {{"de"}, {"de"}},
      {{"it"}, {"it"}},
      {{"es"}, {"es"}},
      {{"pt"}, {"pt"}},
      {{"ja"}, {"ja"}},
      {{"ko"}, {"ko"}},
      {{"zh-Hans"}, {"zh_CH", "zh_CN"}},
      {{"zh-HK", "zh-Hant"}, {"zh_TW", "zh_HK"}},
      {{"ru"}, {"ru"}},
      {{"id"}, {"in"}},
  }};
  return table;
}

// `countrycode` equals `head` or holds `head` followed by `separator`
// anywhere in it (plain byte comparison, no case folding).
bool MatchesCode(const std::string& countrycode, const std::string& head, char separator) {
  if (countrycode == head) return true;
  return countrycode.find(head + separator) != std::string::npos;
}

}  // namespace

Localization& Localization::getInstance() {
  static Localization instance;
  return instance;
}

bool Localization::IosJugeLanguage(const std::string& countrycode, const std::string& head) {
  return MatchesCode(countrycode, head, '-');
}

bool Localization::AndroidJugeLanguage(const std::string& countrycode, const std::string& head) {
  return MatchesCode(countrycode, head, '_');
}

int Localization::LanguageIndexFor(const std::string& countrycode, LanguageRule rule) {
  const auto& table = CodeTable();
  for (std::size_t index = 0; index < table.size(); ++index) {
    const bool iphone = rule == LanguageRule::Iphone;
    for (const std::string& head : iphone ? table[index].iphone : table[index].android) {
      const bool match = iphone ? IosJugeLanguage(countrycode, head) : AndroidJugeLanguage(countrycode, head);
      if (match) return static_cast<int>(index);
    }
  }
  return 0;
}

void Localization::Init() {
  Localization& self = getInstance();
  // Where a device language code would come from is open; start-up tests the
  // empty code, which matches nothing and leaves English (index 0).
  self.curIndex = LanguageIndexFor("", kPlatformRule);
  self.LoadTable(kResourcePath);
}

void Localization::LoadTable(const std::string& resPath) {
  langs.clear();
  langData.clear();
  const std::vector<CSVReader::Row> rows = CSVReader::ReadCSVData(resPath, 0);
  // A missing or empty resource leaves both tables empty: the game goes on,
  // lookups still answer with their default text and switchLang refuses
  // every language.
  if (rows.empty()) {
    engine::Log::Error("Localization: the string table \"" + resPath + "\" has no rows; no languages are known");
    return;
  }
  // Header: cell 0 names the key column; the others are language codes. A
  // table of the header alone is valid (languages but no texts).
  langs.assign(rows.front().begin() + 1, rows.front().end());
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const CSVReader::Row& row = rows[r];
    const std::string& key = row.front();
    // A repeated key is a mistake in the table: say which, keep the first row.
    if (langData.count(key)) {
      engine::Log::Error("Localization: repeated key \"" + key + "\" in \"" + resPath + "\"; the first row is kept");
      continue;
    }
    // A row with fewer cells than the header keeps fewer texts; nothing pads
    // it, and extra cells beyond the header are kept as they are.
    langData.emplace(key, std::vector<std::string>(row.begin() + 1, row.end()));
  }
}

std::string Localization::getLocalString(const std::string& key, const std::string& defaultText) const {
  static_cast<void>(key);
  return defaultText;
}

std::string Localization::getCurFlag() const {
  if (curIndex < 0 || static_cast<std::size_t>(curIndex) >= langs.size()) return "";
  return langs[static_cast<std::size_t>(curIndex)];
}

bool Localization::IsChina() const {
  return curIndex == kSimplifiedChineseIndex;
}

bool Localization::switchLang(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= langs.size()) return false;
  curIndex = index;
  Storage::WriteConfig(Storage::TypeLocalization, std::to_string(index));
  return true;
}

bool Localization::switchLang(const std::string& langStr) {
  for (std::size_t i = 0; i < langs.size(); ++i)
    if (langs[i] == langStr) return switchLang(static_cast<int>(i));
  return switchLang(-1);
}
