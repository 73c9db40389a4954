/*
 * Turns UTF-8 text into one white ARGB surface, or into its size, using SDL_ttf and a chain of
 * installed fonts that is searched for once, on first use. LayOutAll splits the text into
 * paragraphs, Wrap breaks them in reading order, LayOut puts each line into screen order and
 * Pieces cuts it where the font must change. Render draws and joins the pieces; Measure adds up
 * their widths. Open fonts come from a cache keyed by chain index, weight and pixel size.
 */
#include "platform/sdl/SdlText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "platform/sdl/Bidi.h"

namespace platform::sdl {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFontRoot = "/usr/share/fonts";
constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// Fonts of Debian packages that cover scripts DejaVu lacks, regular and
// bold (empty: none). Used only when installed.
struct Fallback {
  const char* regular;
  const char* bold;
};
// Order matters: FontFor takes the first font of the chain that has a character.
constexpr Fallback kFallbacks[] = {
    {"/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansArabic-Bold.ttf"},
    {"/usr/share/fonts/truetype/noto/NotoSansHebrew-Regular.ttf",
     "/usr/share/fonts/truetype/noto/NotoSansHebrew-Bold.ttf"},
    {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ""},
    {"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""},
};
constexpr size_t kFontCacheLimit = 32;

bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// Any outline font under the system's font folder, the plainest sans first,
// for machines without DejaVu.
std::string AnySystemFont() {
  std::vector<std::string> found;
  std::error_code ec;
  // The error_code forms keep the walk from throwing: a missing or unreadable folder ends it, and
  // the fonts found so far still count.
  for (fs::recursive_directory_iterator it(kFontRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") found.push_back(it->path().string());
  }
  if (found.empty()) return {};
  auto rank = [](const std::string& p) {
    const std::string name = fs::path(p).filename().string();
    // Lower is plainer: a name without "Sans" costs 4 and each odd word 1, so
    // "NotoSansMono-Bold.ttf" scores 2 and goes ahead of "FreeSerif.ttf" with 4.
    int r = 0;
    if (name.find("Sans") == std::string::npos) r += 4;
    for (const char* odd : {"Mono", "Bold", "Italic", "Oblique", "Math", "Condensed", "Light", "Fallback"})
      if (name.find(odd) != std::string::npos) r += 1;
    return r;
  };
  std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
    const int ra = rank(a), rb = rank(b);
    // Equal ranks fall back to the path, so the choice does not depend on the order in which the
    // folder is listed.
    return ra != rb ? ra < rb : a < b;
  });
  return found.front();
}

// Characters that never start a new font run: they follow their neighbours.
bool FollowsNeighbours(char32_t c) {
  // Joiners, variation selectors and combining marks act on the character beside them; in a run of
  // their own they could not be shaped together with it.
  if (c == ' ' || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return true;
  const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
         type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

bool IsAscii(const std::string& s) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the test without the
  // cast.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// SDL_ttf renders ARGB8888 today; convert if a later version does not.
SDL_Surface* AsArgb(SDL_Surface* s) {
  // Takes over `s`: the caller keeps only the returned surface, which is null if `s` was null or
  // the conversion failed.
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

// Copies `src` into `dst` at (x, y) keeping the stronger alpha of the two:
// neighbouring runs may overlap by a pixel of overhang, and both are white.
void MergeWhite(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  // Clips to both surfaces: with x = -2 and a `src` 10 wide, columns 0 to 7 of a wide enough `dst`
  // take columns 2 to 9 of `src`.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
  for (int row = y0; row < y1; ++row) {
    auto* out = static_cast<unsigned char*>(dst->pixels) + static_cast<ptrdiff_t>(row) * dst->pitch;
    const auto* in = static_cast<const unsigned char*>(src->pixels) + static_cast<ptrdiff_t>(row - y) * src->pitch;
    for (int col = x0; col < x1; ++col) {
      Uint32 a = 0, b = 0;
      std::memcpy(&a, in + static_cast<ptrdiff_t>(col - x) * 4, 4);
      std::memcpy(&b, out + static_cast<ptrdiff_t>(col) * 4, 4);
      // Alpha is the top byte of ARGB8888, so both surfaces must have that format. Plain copying
      // would let the clear margin of one piece wipe out the edge of its neighbour.
      const Uint32 alpha = std::max(a >> 24, b >> 24);
      const Uint32 pixel = (alpha << 24) | 0x00FFFFFFu;
      std::memcpy(out + static_cast<ptrdiff_t>(col) * 4, &pixel, 4);
    }
  }
}

}  // namespace

TextEngine::TextEngine(Logger log)
    : log_(std::move(log)), fonts_(kFontCacheLimit, [](TTF_Font*& f) {
        if (f) TTF_CloseFont(f);
        f = nullptr;
      }) {}

// SDL_ttf must still be running when its fonts are closed, so the engine has to go before the last
// library handle.
TextEngine::~TextEngine() {
  fonts_.Clear();
}

void TextEngine::FindFonts() {
  if (searched_) return;
  // Set before the checks, so a search that finds nothing is not repeated; SDL_ttf must therefore
  // be up before the first call.
  searched_ = true;
  if (!TTF_WasInit()) return;
  std::string regular = IsFile(kRegular) ? kRegular : AnySystemFont();
  if (regular.empty()) return;
  if (regular != kRegular && log_) log_(1, "DejaVu Sans is not installed; text uses " + regular);
  regular_.push_back({regular, false});
  // The bold DejaVu file is paired only with its own regular; a substitute font is thickened by
  // SDL_ttf instead, so both weights share one design.
  if (IsFile(kBold) && regular == kRegular)
    bold_.push_back({kBold, false});
  else
    bold_.push_back({regular, true});
  // Both chains grow by one entry per fallback, so an index means the same font family in regular_
  // and bold_. The primary font, at index 0, is not added twice.
  for (const Fallback& f : kFallbacks) {
    if (!IsFile(f.regular) || f.regular == regular) continue;
    regular_.push_back({f.regular, false});
    if (IsFile(f.bold))
      bold_.push_back({f.bold, false});
    else
      bold_.push_back({f.regular, true});
  }
}

bool TextEngine::HasFont() {
  FindFonts();
  // Opening the primary font at a sample size shows that the file is usable, not merely present.
  if (!regular_.empty() && Font(0, false, 16)) return true;
  if (!warnedNoFont_ && log_) log_(1, "no font could be opened: text is not drawn");
  warnedNoFont_ = true;
  return false;
}

TTF_Font* TextEngine::Font(int chainIndex, bool bold, int pixelSize) {
  FindFonts();
  const auto& chain = bold ? bold_ : regular_;
  if (chainIndex < 0 || static_cast<size_t>(chainIndex) >= chain.size()) return nullptr;
  const FontKey key{chainIndex, bold, pixelSize};
  // Find gives a pointer to the cached entry, which may itself hold null for a font that failed to
  // open; returning it avoids another attempt and another log line.
  if (TTF_Font** cached = fonts_.Find(key)) return *cached;
  const FontFile& file = chain[static_cast<size_t>(chainIndex)];
  // SDL_ttf sizes are points at 72 dpi, that is pixels.
  TTF_Font* font = TTF_OpenFont(file.path.c_str(), pixelSize);
  if (!font && log_) log_(1, "cannot open the font " + file.path + ": " + TTF_GetError());
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (file.embolden) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  return fonts_.Put(key, font);
}

int TextEngine::FontFor(char32_t c, int current, bool bold, int pixelSize) {
  // `current` is -1 at the start of a text, so there even a space or a mark goes through the
  // search below.
  if (current >= 0 && FollowsNeighbours(c)) return current;
  // The font in use is tried before the chain's order, which keeps runs long: after a switch to a
  // fallback, characters it also has stay in it.
  if (current >= 0) {
    TTF_Font* f = Font(current, bold, pixelSize);
    if (f && TTF_GlyphIsProvided32(f, c)) return current;
  }
  const int count = static_cast<int>((bold ? bold_ : regular_).size());
  for (int i = 0; i < count; ++i) {
    if (i == current) continue;
    TTF_Font* f = Font(i, bold, pixelSize);
    if (f && TTF_GlyphIsProvided32(f, c)) return i;
  }
  return current >= 0 ? current : 0;  // the primary font's missing-glyph box
}

void TextEngine::Prepare(TTF_Font* font, const Segment& s) {
  // Direction and script stay set on the cached font, which other pieces share. Call this right
  // before each sizing or drawing, or the settings of an earlier piece would apply.
  TTF_SetFontDirection(font, s.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, text::ScriptTag(s.text));
}

std::vector<TextEngine::Segment> TextEngine::Pieces(std::u32string_view text, bool rightToLeft, bool bold,
                                                    int pixelSize) {
  // If font 0 has A and B and only font 1 has X, "AB X" gives "AB " in font 0 and "X" in font 1:
  // the space stays with what came before it.
  std::vector<Segment> out;
  int current = -1;
  for (char32_t c : text) {
    const int font = FontFor(c, current, bold, pixelSize);
    if (out.empty() || font != current) out.push_back({{}, font, rightToLeft});
    out.back().text.push_back(c);
    current = font;
  }
  return out;
}

int TextEngine::LogicalWidth(std::u32string_view line, bool bold, int pixelSize) {
  // Works in reading order, since the screen order is known only once Wrap has chosen the breaks.
  // A piece that has no font or cannot be sized adds nothing.
  int total = 0;
  for (Segment& s : Pieces(line, false, bold, pixelSize)) {
    s.rightToLeft = text::HasRightToLeft(s.text);
    TTF_Font* font = Font(s.font, bold, pixelSize);
    if (!font) continue;
    Prepare(font, s);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text::EncodeUtf8(s.text).c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

std::vector<std::u32string> TextEngine::Wrap(const std::u32string& paragraph, bool bold, int pixelSize, int wrapWidth) {
  // Greedy filling. At 10 pixels a character and a width of 50, "ab cde fghijkl" gives "ab",
  // "cde", "fghij" and "kl"; the rest "kl" stays in `current`, so a following word may join it.
  std::vector<std::u32string> lines;
  std::u32string current;
  auto fits = [&](const std::u32string& s) { return LogicalWidth(s, bold, pixelSize) <= wrapWidth; };
  size_t i = 0;
  const size_t n = paragraph.size();
  while (i < n) {
    const size_t spaceStart = i;
    while (i < n && paragraph[i] == ' ') ++i;
    const size_t wordStart = i;
    while (i < n && paragraph[i] != ' ') ++i;
    const std::u32string spaces = paragraph.substr(spaceStart, wordStart - spaceStart);
    const std::u32string word = paragraph.substr(wordStart, i - wordStart);
    // Spaces at a break vanish; those opening the paragraph stay.
    std::u32string candidate = current.empty() && !lines.empty() ? word : current + spaces + word;
    if (fits(candidate)) {
      current = std::move(candidate);
      continue;
    }
    if (!current.empty()) {
      lines.push_back(std::move(current));
      // A moved-from string has no promised content, and the loop over characters below relies on
      // `current` being empty.
      current.clear();
      candidate = word;
      if (fits(candidate)) {
        current = std::move(candidate);
        continue;
      }
    }
    // A word wider than the box on its own: break it between characters.
    for (char32_t c : candidate) {
      std::u32string longer = current + c;
      // The empty test puts at least one character on every line, even when the box is narrower
      // than that character.
      if (!current.empty() && !fits(longer)) {
        lines.push_back(std::move(current));
        current = std::u32string(1, c);
      } else {
        current = std::move(longer);
      }
    }
  }
  // An empty paragraph still gives one empty line, so blank lines keep their height. After a
  // break, nothing is added for trailing spaces that did not fit.
  if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
  return lines;
}

TextEngine::Line TextEngine::LayOut(const std::u32string& line, bool paragraphRightToLeft, bool bold, int pixelSize) {
  // The pieces end up from left to right as on screen, but the characters inside each stay in
  // reading order: the direction set by Prepare turns them when drawn.
  Line out;
  std::vector<text::VisualRun> runs;
  if (!paragraphRightToLeft && !text::HasRightToLeft(line))
    runs.push_back({0, line.size(), false});
  else
    runs = text::VisualRuns(line, paragraphRightToLeft);
  for (const text::VisualRun& run : runs) {
    std::vector<Segment> pieces =
        Pieces(std::u32string_view(line).substr(run.start, run.length), run.rightToLeft, bold, pixelSize);
    // Pieces come in reading order; a right-to-left run reads from the right.
    if (run.rightToLeft) std::reverse(pieces.begin(), pieces.end());
    for (Segment& p : pieces) out.push_back(std::move(p));
  }
  return out;
}

std::vector<TextEngine::Line> TextEngine::LayOutAll(const std::string& utf8, bool rightToLeft, bool bold, int pixelSize,
                                                    int wrapWidth) {
  std::vector<Line> lines;
  const std::u32string all = text::DecodeUtf8(utf8);
  size_t start = 0;
  // Gives at least one line, even for empty text: "a\n\nb" makes three and a closing newline adds
  // an empty one. Render and Measure rely on this when they subtract one from the line count.
  for (;;) {
    const size_t end = all.find(U'\n', start);
    std::u32string paragraph = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), U'\r'), paragraph.end());
    // Decided on the whole paragraph before wrapping, so all its lines share one base direction.
    const bool paragraphRtl = text::ParagraphIsRightToLeft(paragraph, rightToLeft);
    if (wrapWidth > 0) {
      for (const std::u32string& l : Wrap(paragraph, bold, pixelSize, wrapWidth))
        lines.push_back(LayOut(l, paragraphRtl, bold, pixelSize));
    } else {
      lines.push_back(LayOut(paragraph, paragraphRtl, bold, pixelSize));
    }
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return lines;
}

SDL_Surface* TextEngine::Render(const std::string& utf8, int pixelSize, bool bold, bool rightToLeft, int wrapWidth,
                                TextAlign align) {
  // The caller owns the returned surface and must free it; null means there was nothing to draw or
  // that drawing failed.
  if (utf8.empty() || !HasFont()) return nullptr;
  TTF_Font* primary = Font(0, bold, pixelSize);
  if (!primary) return nullptr;
  const SDL_Color white{255, 255, 255, 255};

  // Plain ASCII on one line: one call, no layout.
  if (!rightToLeft && IsAscii(utf8) && utf8.find('\n') == std::string::npos) {
    // An earlier piece may have left this cached font set to right-to-left.
    Prepare(primary, {U"", 0, false});
    int w = 0, h = 0;
    if (wrapWidth <= 0 || (TTF_SizeUTF8(primary, utf8.c_str(), &w, &h) == 0 && w <= wrapWidth))
      return AsArgb(TTF_RenderUTF8_Blended(primary, utf8.c_str(), white));
  }

  // Here x counts from the start of the line, before alignment, and y from the top of the whole
  // picture.
  struct Placed {
    SDL_Surface* surface;
    int x, y;
  };
  struct RenderedLine {
    std::vector<Placed> parts;
    int width = 0;
  };
  const int lineSkip = TTF_FontLineSkip(primary);
  // Used to line up baselines: with an ascent of 15 here and 18 in a fallback font, the fallback's
  // piece starts 3 pixels above the top of the line.
  const int ascent = TTF_FontAscent(primary);
  std::vector<RenderedLine> rendered;
  int width = 0;
  for (const Line& line : LayOutAll(utf8, rightToLeft, bold, pixelSize, wrapWidth)) {
    RenderedLine out;
    const int top = static_cast<int>(rendered.size()) * lineSkip;
    for (const Segment& s : line) {
      TTF_Font* font = Font(s.font, bold, pixelSize);
      if (!font) continue;
      Prepare(font, s);
      SDL_Surface* surface = AsArgb(TTF_RenderUTF8_Blended(font, text::EncodeUtf8(s.text).c_str(), white));
      if (!surface) continue;  // nothing visible (an empty piece)
      // Fonts of the chain share the primary font's baseline.
      out.parts.push_back({surface, out.width, top + ascent - TTF_FontAscent(font)});
      out.width += surface->w;
    }
    width = std::max(width, out.width);
    rendered.push_back(std::move(out));
  }
  // Line skips between the lines plus one full font height: three lines with a skip of 20 and a
  // height of 19 need 59 pixels.
  const int height = static_cast<int>(rendered.size() - 1) * lineSkip + TTF_FontHeight(primary);

  // One piece on one line needs no composing.
  if (rendered.size() == 1 && rendered[0].parts.size() == 1 && rendered[0].parts[0].y == 0)
    return rendered[0].parts[0].surface;

  SDL_Surface* out =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  for (RenderedLine& line : rendered) {
    // Lines align within the widest line, not within wrapWidth: for a width of 100, a line of 60
    // moves by 20 when centred and by 40 when set right.
    const int shift = align == TextAlign::Left     ? 0
                      : align == TextAlign::Center ? (width - line.width) / 2
                                                   : width - line.width;
    for (Placed& p : line.parts) {
      if (out) MergeWhite(out, p.surface, p.x + shift, p.y);
      // Freed even when `out` could not be made, since the pieces belong to this method.
      SDL_FreeSurface(p.surface);
    }
  }
  return out;
}

TextMetrics TextEngine::Measure(const std::string& utf8, int pixelSize, bool bold) {
  // Empty text is not refused as in Render: with a font it measures zero wide and one font height
  // tall.
  TTF_Font* primary = HasFont() ? Font(0, bold, pixelSize) : nullptr;
  if (!primary) {
    // No font: a guess that keeps layouts sane.
    const auto chars = static_cast<float>(text::DecodeUtf8(utf8).size());
    // Half the pixel size per character, on one line: 10 characters at size 20 count as 100 by 20.
    return {chars * static_cast<float>(pixelSize) * 0.5f, static_cast<float>(pixelSize)};
  }
  int width = 0;
  const auto lines = LayOutAll(utf8, false, bold, pixelSize, 0);
  for (const Line& line : lines) {
    int lineWidth = 0;
    for (const Segment& s : line) {
      TTF_Font* font = Font(s.font, bold, pixelSize);
      if (!font) continue;
      Prepare(font, s);
      int w = 0, h = 0;
      if (TTF_SizeUTF8(font, text::EncodeUtf8(s.text).c_str(), &w, &h) == 0) lineWidth += w;
    }
    width = std::max(width, lineWidth);
  }
  const int height = static_cast<int>(lines.size() - 1) * TTF_FontLineSkip(primary) + TTF_FontHeight(primary);
  return {static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace platform::sdl
