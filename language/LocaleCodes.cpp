/*
 * Reduces locale codes to shorter lower-case forms and turns a device code into an English
 * language name. The public functions hold no state and lower-case their input first, so "EN-us"
 * and "en-US" give the same result.
 */
#include "language/LocaleCodes.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace language {

namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// With a start position of 0, rfind can match only at the beginning, so this is a prefix test that
// does not search further.
bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

}  // namespace

bool IsRightToLeftCode(const std::string& code) {
  const std::string l = Lower(code);
  for (const char* p : {"ar", "he", "fa", "ur"})
    if (StartsWith(l, p)) return true;
  return false;
}

std::string ShortCode(const std::string& code) {
  const std::string l = Lower(code);
  if (StartsWith(l, "pt") || StartsWith(l, "zh") || l.find('-') == std::string::npos) return l;
  return l.substr(0, l.find('-'));
}

std::string BaseCode(const std::string& code) {
  const std::string l = Lower(code);
  // Without a "-" find gives npos and substr keeps the whole code: "en" stays "en".
  return l.substr(0, l.find('-'));
}

std::string SystemLanguageName(const std::string& deviceCode) {
  // A device code: language, then region or script, joined by "_" or "-".
  std::string code = Lower(deviceCode);
  // One separator lets the tests below handle both spellings: "pt-BR" becomes "pt_br", whose
  // language part is "pt".
  std::replace(code.begin(), code.end(), '-', '_');
  const std::string lang = code.substr(0, code.find('_'));
  if (lang == "zh") {
    // Keeps the separator with the rest: "zh_hant_hk" leaves "_hant_hk" and is traditional,
    // "zh_cn" leaves "_cn" and is simplified, and a bare "zh" leaves nothing and is plain
    // "Chinese".
    const std::string rest = code.size() > 2 ? code.substr(2) : std::string();
    for (const char* traditional : {"_tw", "_hk", "_mo", "_hant"})
      if (rest.find(traditional) != std::string::npos) return "ChineseTraditional";
    return rest.empty() ? "Chinese" : "ChineseSimplified";
  }
  static const std::pair<const char*, const char*> kNames[] = {
      {"af", "Afrikaans"}, {"ar", "Arabic"},     {"eu", "Basque"},     {"be", "Belarusian"}, {"bg", "Bulgarian"},
      {"ca", "Catalan"},   {"cs", "Czech"},      {"da", "Danish"},     {"nl", "Dutch"},      {"en", "English"},
      {"et", "Estonian"},  {"fo", "Faroese"},    {"fi", "Finnish"},    {"fr", "French"},     {"de", "German"},
      {"el", "Greek"},     {"he", "Hebrew"},     {"iw", "Hebrew"},     {"hi", "Hindi"},      {"hu", "Hungarian"},
      {"is", "Icelandic"}, {"id", "Indonesian"}, {"in", "Indonesian"}, {"it", "Italian"},    {"ja", "Japanese"},
      {"ko", "Korean"},    {"lv", "Latvian"},    {"lt", "Lithuanian"}, {"nb", "Norwegian"},  {"no", "Norwegian"},
      {"nn", "Norwegian"}, {"pl", "Polish"},     {"pt", "Portuguese"}, {"ro", "Romanian"},   {"ru", "Russian"},
      {"sh", "SerboCroatian"}, {"sr", "SerboCroatian"}, {"hr", "SerboCroatian"}, {"sk", "Slovak"},
      {"sl", "Slovenian"}, {"es", "Spanish"},    {"sv", "Swedish"},    {"th", "Thai"},       {"tr", "Turkish"},
      {"uk", "Ukrainian"}, {"vi", "Vietnamese"}, {"fa", "Persian"},    {"ur", "Urdu"},
  };
  // The language part must equal an entry in full, so an empty code falls through to "Unknown".
  for (const auto& [iso, name] : kNames)
    if (lang == iso) return name;
  return "Unknown";
}

}  // namespace language
