/*
 * Converts between UTF-8 and code points and uses ICU to find direction, visual order and script.
 * Callers work in code point indexes throughout. VisualRuns converts a line to UTF-16 for ICU,
 * then maps each run back through a table of indexes. ParagraphIsRightToLeft supplies the kind of
 * base direction that VisualRuns takes. If ICU fails, the line comes back as one run in the
 * paragraph's direction.
 */
#include "platform/sdl/Bidi.h"

#include <unicode/ubidi.h>
#include <unicode/uscript.h>

namespace platform::text {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// ICU works on UTF-16; `map[i]` is the code point index of UTF-16 unit i.
struct Utf16Line {
  std::u16string units;
  std::vector<size_t> map;
};

Utf16Line ToUtf16(std::u32string_view text) {
  Utf16Line out;
  out.units.reserve(text.size());
  out.map.reserve(text.size() + 1);
  for (size_t i = 0; i < text.size(); ++i) {
    const char32_t c = text[i];
    if (c >= 0x10000) {
      // 0xD7C0 is 0xD800 less the 0x40 that the offset 0x10000 contributes after the shift.
      // U+1F600 becomes 0xD83D and 0xDE00.
      out.units.push_back(static_cast<char16_t>(0xD7C0 + (c >> 10)));
      out.units.push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
      // Both halves of the pair point to the same code point.
      out.map.push_back(i);
      out.map.push_back(i);
    } else {
      out.units.push_back(static_cast<char16_t>(c));
      out.map.push_back(i);
    }
  }
  // One entry past the end lets a run that reaches the end of the line look up its end index.
  out.map.push_back(text.size());
  return out;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) {
      out.push_back(b0);
      ++i;
      continue;
    }
    int extra = 0;
    // min is the smallest value that needs this many bytes; it rejects overlong forms such as C0
    // AF, which would decode to 0x2F.
    char32_t c = 0, min = 0;
    if ((b0 & 0xE0) == 0xC0) {
      extra = 1, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
      extra = 2, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
      extra = 3, c = b0 & 0x07, min = 0x10000;
    } else {
      // A stray continuation byte or an impossible lead byte costs one replacement by itself.
      out.push_back(kReplacement);
      ++i;
      continue;
    }
    size_t j = i + 1;
    // Stops at the first byte that is not a continuation. E2 82 41 stops at 41, giving one
    // replacement and then the letter A.
    for (; j < s.size() && j <= i + static_cast<size_t>(extra); ++j) {
      const auto b = static_cast<unsigned char>(s[j]);
      if ((b & 0xC0) != 0x80) break;
      c = (c << 6) | (b & 0x3F);
    }
    if (j != i + 1 + static_cast<size_t>(extra) || c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      // A broken sequence costs one replacement and resumes at the next
      // byte that could start a character.
      out.push_back(kReplacement);
      i = j > i + 1 ? j : i + 1;
      continue;
    }
    out.push_back(c);
    i = j;
  }
  return out;
}

std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    // Surrogates and values beyond Unicode are replaced, so the output is always valid UTF-8.
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = kReplacement;
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

bool IsRightToLeftChar(char32_t c) {
  const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
  return d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC || d == U_RIGHT_TO_LEFT_EMBEDDING ||
         d == U_RIGHT_TO_LEFT_OVERRIDE || d == U_RIGHT_TO_LEFT_ISOLATE;
}

bool HasRightToLeft(std::u32string_view text) {
  for (char32_t c : text)
    if (c >= 0x0590 && IsRightToLeftChar(c)) return true;
  return false;
}

bool ParagraphIsRightToLeft(std::u32string_view paragraph, bool forceRightToLeft) {
  if (forceRightToLeft) return true;
  for (char32_t c : paragraph) {
    // Digits, spaces and punctuation decide nothing: "123" followed by Hebrew is right-to-left,
    // "123 abc" is left-to-right. Unlike in IsRightToLeftChar, embedding and override controls are
    // passed over too.
    const UCharDirection d = u_charDirection(static_cast<UChar32>(c));
    if (d == U_LEFT_TO_RIGHT) return false;
    if (d == U_RIGHT_TO_LEFT || d == U_RIGHT_TO_LEFT_ARABIC) return true;
  }
  return false;
}

std::vector<VisualRun> VisualRuns(std::u32string_view line, bool paragraphRightToLeft) {
  std::vector<VisualRun> runs;
  if (line.empty()) return runs;
  const VisualRun whole{0, line.size(), paragraphRightToLeft};

  const Utf16Line u = ToUtf16(line);
  UErrorCode err = U_ZERO_ERROR;
  UBiDi* bidi = ubidi_openSized(static_cast<int32_t>(u.units.size()), 0, &err);
  if (U_FAILURE(err) || !bidi) return {whole};
  // ICU keeps a pointer to the text instead of copying it, so u must live until ubidi_close. Level
  // 1 sets a right-to-left base, 0 a left-to-right one.
  ubidi_setPara(bidi, u.units.data(), static_cast<int32_t>(u.units.size()),
                static_cast<UBiDiLevel>(paragraphRightToLeft ? 1 : 0), nullptr, &err);
  const int32_t count = U_SUCCESS(err) ? ubidi_countRuns(bidi, &err) : 0;
  if (U_FAILURE(err)) {
    ubidi_close(bidi);
    return {whole};
  }
  for (int32_t i = 0; i < count; ++i) {
    int32_t start = 0, length = 0;
    const UBiDiDirection dir = ubidi_getVisualRun(bidi, i, &start, &length);
    const size_t first = u.map[static_cast<size_t>(start)];
    // Two Latin letters then two Hebrew ones give {0,2,false}, {2,2,true} in a left-to-right
    // paragraph; in a right-to-left one the same two runs come in the opposite order. Inside a run
    // the code points stay in logical order.
    const size_t end = u.map[static_cast<size_t>(start + length)];
    if (end > first) runs.push_back({first, end - first, dir == UBIDI_RTL});
  }
  ubidi_close(bidi);
  return runs;
}

const char* ScriptTag(std::u32string_view text) {
  for (char32_t c : text) {
    UErrorCode err = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &err);
    // Digits, punctuation and combining marks are shared between scripts and say nothing, so "12"
    // before a Cyrillic letter yields "Cyrl".
    if (U_FAILURE(err) || script == USCRIPT_COMMON || script == USCRIPT_INHERITED || script == USCRIPT_UNKNOWN)
      continue;
    // The name is a static string owned by ICU; the caller must not free it.
    if (const char* tag = uscript_getShortName(script)) return tag;
  }
  return "Latn";
}

}  // namespace platform::text
