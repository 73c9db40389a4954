/*
 * Judges text and JSON values that come from a client before the rest of the program relies on
 * them. The two key checks compare length and characters and answer yes or no; the name and score
 * checks answer with an error message, or with nothing when the value passes. A name is decoded
 * one code point at a time, and each code point runs through the character classes in the unnamed
 * namespace. No state is kept between calls.
 */
#include "server/Validation.h"

#include <unicode/uchar.h>

namespace leaderboard {
namespace {

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

// Decodes one UTF-8 character at `i`; false for a malformed, overlong or
// surrogate sequence.
bool NextCodePoint(const std::string& s, size_t& i, uint32_t& cp) {
  // Plain char may be signed, so a byte such as 0xC3 would come out negative and pass for ASCII in
  // the comparisons below.
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b0 = byte(i);
  size_t len = 0;
  uint32_t min = 0;
  if (b0 < 0x80) {
    cp = b0;
    ++i;
    return true;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    return false;
  }
  // A sequence cut off by the end of the string is refused before its missing bytes are read.
  if (i + len > s.size()) return false;
  for (size_t k = 1; k < len; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return false;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // The bytes C0 80 decode to 0, below the 0x80 a two-byte form must reach, so they are refused;
  // C3 A9 gives 0xE9 and passes.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
  i += len;
  return true;
}

bool IsControl(uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029;
}

bool IsBlank(uint32_t cp) {
  return cp == ' ' || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200B) || cp == 0x202F ||
         cp == 0x205F || cp == 0x3000 || cp == 0xFEFF;
}

// Embeddings, overrides and isolates: they turn the text after them (the
// rest of a row, the next rows) around or aside.
bool IsDirectionControl(uint32_t cp) { return (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069); }

// Characters that show nothing by themselves: blanks, zero-width and other
// default-ignorable ones (joiners, fillers, variation selectors), and marks
// that combine with the character before them.
bool ShowsNothing(uint32_t cp) {
  const auto c = static_cast<UChar32>(cp);
  if (IsBlank(cp) || u_isUWhiteSpace(c) || u_hasBinaryProperty(c, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return true;
  const int8_t type = u_charType(c);
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK;
}

}  // namespace

bool IsBoardKey(const std::string& key) {
  if (key.size() != 64) return false;
  for (char c : key)
    if (!IsLowerHex(c)) return false;
  return true;
}

bool IsPlayerId(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? id[i] != '-' : !IsLowerHex(id[i])) return false;
  }
  return true;
}

std::optional<std::string> CheckName(const nlohmann::json& name) {
  if (!name.is_string()) return "\"name\" must be a string";
  const std::string& s = name.get_ref<const std::string&>();
  size_t count = 0;
  bool blank = true;
  // The loop has no step of its own: NextCodePoint moves i past the character it decoded, and a
  // failure returns at once.
  for (size_t i = 0; i < s.size();) {
    uint32_t cp = 0;
    if (!NextCodePoint(s, i, cp)) return "\"name\" is not valid UTF-8";
    if (IsControl(cp)) return "\"name\" must not contain control characters";
    if (IsDirectionControl(cp)) return "\"name\" must not contain direction controls";
    if (!ShowsNothing(cp)) blank = false;
    // Counts code points, not bytes, so a combining mark uses up one of the 64 too.
    ++count;
  }
  if (count == 0 || blank) return "\"name\" must not be empty";
  if (count > kMaxNameCharacters) return "\"name\" must be at most 64 characters";
  return std::nullopt;
}

std::optional<std::string> CheckScore(const nlohmann::json& score) {
  const char* message = "\"score\" must be a whole number from 0 to 9007199254740991";
  // Unsigned values go first because is_number_integer is true for them as well, and one above the
  // int64_t range would not survive the signed read below. A fraction such as 5.0 matches neither
  // branch and is refused.
  if (score.is_number_unsigned()) {
    if (score.get<uint64_t>() > static_cast<uint64_t>(kMaxScore)) return message;
    return std::nullopt;
  }
  if (score.is_number_integer()) {
    const int64_t v = score.get<int64_t>();
    if (v < 0 || v > kMaxScore) return message;
    return std::nullopt;
  }
  return message;
}

}  // namespace leaderboard
