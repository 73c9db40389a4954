// Text order for mixed right-to-left and left-to-right lines (Arabic or
// Hebrew with digits or Latin words), through ICU's bidi algorithm. SDL_ttf
// shapes a run in one direction but never reorders, so the canvas splits a
// line into visual runs here and shapes each one on its own.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

// UTF-8 <-> code points. Bad bytes decode to U+FFFD.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);

// Whether a code point belongs to a right-to-left script.
bool IsRightToLeftChar(char32_t c);
bool HasRightToLeft(std::u32string_view text);

// The direction of a paragraph: right-to-left when forced, otherwise that of
// its first letter with a strong direction (left-to-right when none).
bool ParagraphIsRightToLeft(std::u32string_view paragraph, bool forceRightToLeft);

// A stretch of a line shaped in one direction; start and length index the
// line's code points (logical order).
struct VisualRun {
  size_t start = 0, length = 0;
  bool rightToLeft = false;
};
// The runs of one line in the order they appear on the screen, from left to
// right, for a paragraph of the given direction.
std::vector<VisualRun> VisualRuns(std::u32string_view line, bool paragraphRightToLeft);

// The ISO 15924 tag of the script of the first letter in `text` that has
// one ("Latn" when none), for the shaper.
const char* ScriptTag(std::u32string_view text);

}  // namespace platform::text
