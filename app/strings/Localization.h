// The string tables: one column of interface texts per language, read from
// the text resource "binaryData/localization".
//
// Lookups deliberately answer with the caller's default text, so what players
// read comes from the texts placed on the screens and from the language
// drop-down. The table still fixes the list of language codes (`langs`) and
// the current language index (`curIndex`).
#pragma once

#include <map>
#include <string>
#include <vector>

class Localization {
 public:
  // How a device language code is matched against the code table.
  enum class LanguageRule {
    Iphone,   // codes like "zh-Hans-CN": parts joined by "-"
    Android,  // codes like "zh_TW_#Hant": parts joined by "_"
  };

  static constexpr const char* kResourcePath = "binaryData/localization";
  // Index of simplified Chinese in the code table.
  static constexpr int kSimplifiedChineseIndex = 8;
  // This build never runs on an iPhone, so start-up matches with the Android
  // rule.
  static constexpr LanguageRule kPlatformRule = LanguageRule::Android;

  // Index of the current language in `langs`.
  int curIndex = 0;
  // The table's rows: the texts of a key, in the order of `langs`.
  std::map<std::string, std::vector<std::string>> langData;
  // The language codes of the header row, in column order.
  std::vector<std::string> langs;

  // The one instance, made the first time it is asked for.
  static Localization& getInstance();

  // Builds the table of the instance (once at start-up). Picks the language
  // index from the device language code, which at start-up is the empty text,
  // so `curIndex` starts at 0; then reads the resource.
  static void Init();

  // Gives back `defaultText`, whatever the key (see the top of this file).
  std::string getLocalString(const std::string& key, const std::string& defaultText) const;
  // The code of the current language, `langs[curIndex]`; the empty text when
  // the table has no language at that index.
  std::string getCurFlag() const;
  // Whether the current language is simplified Chinese.
  bool IsChina() const;
  // Makes `index` the current language and stores it in the checksummed
  // entry "localization"; false (and no change) unless 0 <= index < langs.size().
  bool switchLang(int index);
  // The same with the first code of `langs` equal to `langStr` (exact,
  // case-sensitive); false when there is none.
  bool switchLang(const std::string& langStr);

  // True when `countrycode` is `head`, or holds `head` followed by "-".
  static bool IosJugeLanguage(const std::string& countrycode, const std::string& head);
  // True when `countrycode` is `head`, or holds `head` followed by "_".
  static bool AndroidJugeLanguage(const std::string& countrycode, const std::string& head);
  // The index of the first row of the code table that `countrycode` matches
  // under `rule`; 0 (English) when none does.
  static int LanguageIndexFor(const std::string& countrycode, LanguageRule rule);

 private:
  Localization() = default;
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;

  void LoadTable(const std::string& resPath);
};
