// The reduced forms of a locale code and the right-to-left test, and the
// device's language as the English name the language selection matches.
#pragma once

#include <string>

namespace language {

// Right-to-left when the code, in lower case, starts with "ar", "he", "fa"
// or "ur".
bool IsRightToLeftCode(const std::string& code);
// The drop-down's form: the lower-case code, cut before its first "-"
// unless it starts with "pt" or "zh" (en-US: en, pt-BR: pt-br, zh-Hans:
// zh-hans).
std::string ShortCode(const std::string& code);
// The home page's and the guide's form: the lower-case code cut before its
// first "-" (pt-BR: pt, zh-Hant: zh).
std::string BaseCode(const std::string& code);
// The English name of the language of a device code ("de_DE", "pt-BR",
// "zh_TW"): "German", "Portuguese", "ChineseTraditional"; "Unknown" for a
// code it does not know or an empty one.
std::string SystemLanguageName(const std::string& deviceCode);

}  // namespace language
