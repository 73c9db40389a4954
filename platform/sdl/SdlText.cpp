/*
 * Turns UTF-8 text into white ARGB surfaces with SDL_ttf, and measures text through the same
 * layout. Render and Measure both go through LayOutAll, which splits the text at newlines, wraps
 * it in reading order, and only then cuts each line into pieces in visual order, one font to a
 * piece. Fonts are chosen character by character from a family's chain of faces; the chains are
 * built once from the installed files, and faces are opened on demand into a shared cache. A
 * cached font keeps the direction and script it was last given, so Prepare has to run before it
 * measures or draws.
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
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/";
// A face of a Debian font package, regular and bold (empty: no bold file).
struct Face {
  // With `bold` empty, FindFonts puts the regular file in the bold chain and marks it to be
  // emboldened by SDL_ttf.
  std::string regular, bold;
};
const Face kNotoSans{std::string(kNoto) + "NotoSans-Regular.ttf", std::string(kNoto) + "NotoSans-Bold.ttf"};
const Face kNotoArabic{std::string(kNoto) + "NotoSansArabic-Regular.ttf", std::string(kNoto) + "NotoSansArabic-Bold.ttf"};
const Face kNotoHebrew{std::string(kNoto) + "NotoSansHebrew-Regular.ttf", std::string(kNoto) + "NotoSansHebrew-Bold.ttf"};
const Face kDejaVuSans{std::string(kDejaVu) + "DejaVuSans.ttf", std::string(kDejaVu) + "DejaVuSans-Bold.ttf"};
const Face kMicroHei{"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", ""};
const Face kDroid{"/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", ""};
// One entry stands for a family, chain position, weight and pixel size, so the same file at two
// sizes counts twice.
constexpr size_t kFontCacheLimit = 32;

// The error_code overload keeps an unreadable path from throwing; it simply counts as not
// installed.
bool IsFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// Any outline font under the system's font folder, the plainest sans first,
// for machines without DejaVu.
std::string AnySystemFont() {
  std::vector<std::string> found;
  std::error_code ec;
  // A missing font folder sets `ec` at once and skips the loop. An error during the walk ends it,
  // but the files found so far are still used.
  for (fs::recursive_directory_iterator it(kFontRoot, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string ext = it->path().extension().string();
    if (ext == ".ttf" || ext == ".otf" || ext == ".ttc") found.push_back(it->path().string());
  }
  if (found.empty()) return {};
  // Lower is plainer: a name without "Sans" costs 4, each odd word 1. DejaVuSans.ttf scores 0,
  // DejaVuSansMono-Bold.ttf 2 and FreeSerif.ttf 4, so an ordinary sans beats a serif even with
  // three odd words in its name.
  auto rank = [](const std::string& p) {
    const std::string name = fs::path(p).filename().string();
    int r = 0;
    if (name.find("Sans") == std::string::npos) r += 4;
    for (const char* odd : {"Mono", "Bold", "Italic", "Oblique", "Math", "Condensed", "Light", "Fallback"})
      if (name.find(odd) != std::string::npos) r += 1;
    return r;
  };
  // Equal ranks fall back to path order, so the choice does not depend on the order in which the
  // folder lists its files.
  std::sort(found.begin(), found.end(), [&](const std::string& a, const std::string& b) {
    const int ra = rank(a), rb = rank(b);
    return ra != rb ? ra < rb : a < b;
  });
  return found.front();
}

// Characters that never start a new font run: they follow their neighbours.
bool FollowsNeighbours(char32_t c) {
  // Joiners and variation selectors act on the characters beside them. Each run is shaped on its
  // own, so a font change here would cut them off from the letters they modify.
  if (c == ' ' || c == 0x200C || c == 0x200D || (c >= 0xFE00 && c <= 0xFE0F)) return true;
  const auto type = static_cast<UCharCategory>(u_charType(static_cast<UChar32>(c)));
  return type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_COMBINING_SPACING_MARK ||
         type == U_CONTROL_CHAR || type == U_FORMAT_CHAR;
}

bool IsAscii(const std::string& s) {
  // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
  // the cast.
  return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// SDL_ttf renders ARGB8888 today; convert if a later version does not.
SDL_Surface* AsArgb(SDL_Surface* s) {
  // Takes ownership of `s`: the caller keeps only the result, which is null when `s` was null or
  // the conversion failed.
  if (!s || s->format->format == SDL_PIXELFORMAT_ARGB8888) return s;
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(s);
  return converted;
}

// Copies `src` into `dst` at (x, y) keeping the stronger alpha of the two:
// neighbouring runs may overlap by a pixel of overhang, and both are white.
void MergeWhite(SDL_Surface* dst, SDL_Surface* src, int x, int y) {
  // Clips to both surfaces. With x = -2 and a source 5 wide, columns 0 to 2 are written from
  // source columns 2 to 4.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(dst->w, x + src->w), y1 = std::min(dst->h, y + src->h);
  for (int row = y0; row < y1; ++row) {
    auto* out = static_cast<unsigned char*>(dst->pixels) + static_cast<ptrdiff_t>(row) * dst->pitch;
    const auto* in = static_cast<const unsigned char*>(src->pixels) + static_cast<ptrdiff_t>(row - y) * src->pitch;
    for (int col = x0; col < x1; ++col) {
      Uint32 a = 0, b = 0;
      std::memcpy(&a, in + static_cast<ptrdiff_t>(col - x) * 4, 4);
      std::memcpy(&b, out + static_cast<ptrdiff_t>(col) * 4, 4);
      // In ARGB8888 the alpha is the top byte of the 32-bit value. Alphas 0x40 and 0x90 give
      // 0x90FFFFFF; taking the maximum keeps an empty margin of one piece from erasing the edge of
      // its neighbour.
      const Uint32 alpha = std::max(a >> 24, b >> 24);
      const Uint32 pixel = (alpha << 24) | 0x00FFFFFFu;
      std::memcpy(out + static_cast<ptrdiff_t>(col) * 4, &pixel, 4);
    }
  }
}

}  // namespace

// Font stores a failed open as null, so the closing callback has to accept null entries.
TextEngine::TextEngine(Logger log)
    : log_(std::move(log)), fonts_(kFontCacheLimit, [](TTF_Font*& f) {
        if (f) TTF_CloseFont(f);
        f = nullptr;
      }) {}

TextEngine::~TextEngine() {
  // SDL_ttf fonts must be closed before TTF_Quit, so the engine has to be destroyed while the
  // library is still initialised.
  fonts_.Clear();
}

void TextEngine::FindFonts() {
  if (searched_) return;
  // Set before anything can return, so the folders are searched once even when nothing is found.
  // SDL_ttf therefore has to be initialised before the first call that needs a font.
  searched_ = true;
  if (!TTF_WasInit()) return;
  auto installed = [](const std::vector<Face>& faces) {
    std::vector<Face> out;
    for (const Face& f : faces)
      if (IsFile(f.regular)) out.push_back(f);
    return out;
  };
  // The game's font: Noto Sans, else DejaVu Sans, else any font there is.
  std::vector<Face> game = installed({kNotoSans});
  if (game.empty()) {
    game = installed({kDejaVuSans});
    if (!game.empty() && log_) log_(1, "Noto Sans is not installed (fonts-noto-core); text uses DejaVu Sans");
  }
  if (game.empty()) {
    const std::string any = AnySystemFont();
    // `families_` stays empty here, which HasFont reports as having no font.
    if (any.empty()) return;
    if (log_) log_(1, "neither Noto Sans nor DejaVu Sans is installed; text uses " + any);
    game.push_back({any, ""});
  }
  // The right-to-left font: the Arabic and Hebrew faces of Noto Sans, else
  // the game's own font (DejaVu Sans holds both scripts).
  std::vector<Face> rtl = installed({kNotoArabic, kNotoHebrew});
  if (rtl.empty()) rtl = installed({kDejaVuSans});
  if (rtl.empty()) rtl = game;
  // The order decides which face draws a character that several of them hold; the two large
  // fallback faces come last.
  const std::vector<Face> chain = installed({kNotoSans, kNotoArabic, kNotoHebrew, kDejaVuSans, kMicroHei, kDroid});

  auto build = [&](const char* name, const std::vector<Face>& own) {
    Family f;
    f.name = name;
    auto add = [&f](const Face& face) {
      const FontFile regular{face.regular, false};
      // Skips a face that is already in the chain. The regular and bold lists grow together, so
      // one index means the same face in both.
      if (std::find(f.regular.begin(), f.regular.end(), regular) != f.regular.end()) return;
      f.regular.push_back(regular);
      if (IsFile(face.bold))
        f.bold.push_back({face.bold, false});
      else
        f.bold.push_back({face.regular, true});
    };
    for (const Face& face : own) add(face);
    // Faces before `own` belong to the family itself and those after it are fallbacks. With Noto
    // Arabic and Hebrew installed, the right-to-left family has `own` = 2.
    f.own = f.regular.size();
    for (const Face& face : chain) add(face);
    families_.push_back(std::move(f));
  };
  // The game font must be built first: FamilyIndex falls back to index 0, HasFont tests it, and
  // Render keeps its one-call path for it.
  build(kGameFont, game);
  build(kRightToLeftFont, rtl);
}

int TextEngine::FamilyIndex(const std::string& name) {
  FindFonts();
  for (size_t i = 0; i < families_.size(); ++i)
    if (families_[i].name == name) return static_cast<int>(i);
  // An unknown name gets the game font. The result is also 0 when there are no families, so
  // callers check HasFont, or rely on ChainLength returning 0.
  return 0;
}

bool TextEngine::HasFont() {
  FindFonts();
  if (!families_.empty() && Font({0, false, 16}, 0)) return true;
  if (!warnedNoFont_ && log_) log_(1, "no font could be opened: text is not drawn");
  warnedNoFont_ = true;
  return false;
}

int TextEngine::ChainLength(const Style& st) const {
  if (st.family < 0 || static_cast<size_t>(st.family) >= families_.size()) return 0;
  const Family& f = families_[static_cast<size_t>(st.family)];
  return static_cast<int>((st.bold ? f.bold : f.regular).size());
}

TTF_Font* TextEngine::Font(const Style& st, int chainIndex) {
  FindFonts();
  if (chainIndex < 0 || chainIndex >= ChainLength(st)) return nullptr;
  const Family& family = families_[static_cast<size_t>(st.family)];
  const FontKey key{st.family, chainIndex, st.bold, st.pixelSize};
  // A hit may hold null: a face that failed to open is remembered, so it is not tried and logged
  // again while its entry lasts.
  if (TTF_Font** cached = fonts_.Find(key)) return *cached;
  const FontFile& file = (st.bold ? family.bold : family.regular)[static_cast<size_t>(chainIndex)];
  // SDL_ttf sizes are points at 72 dpi, that is pixels.
  TTF_Font* font = TTF_OpenFont(file.path.c_str(), st.pixelSize);
  if (!font && log_) log_(1, "cannot open the font " + file.path + ": " + TTF_GetError());
  if (font) {
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    if (file.embolden) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  return fonts_.Put(key, font);
}

// Unlike FamilyIndex, an unknown font name gives false. Only the family's own faces count, so a
// character that a fallback would draw is still reported as not held.
bool TextEngine::HasGlyph(const std::string& font, char32_t c) {
  if (!HasFont()) return false;
  FindFonts();
  int family = -1;
  for (size_t i = 0; i < families_.size(); ++i)
    if (families_[i].name == font) family = static_cast<int>(i);
  if (family < 0) return false;
  const Style st{family, false, 16};
  for (size_t i = 0; i < families_[static_cast<size_t>(family)].own; ++i) {
    TTF_Font* f = Font(st, static_cast<int>(i));
    if (f && TTF_GlyphIsProvided32(f, c)) return true;
  }
  return false;
}

// Prefers the font already in use, so a run splits only when that font lacks a character;
// otherwise the chain is tried from its start. The first character of a run has `current` = -1 and
// takes the first face that holds it, even if it is a space.
int TextEngine::FontFor(char32_t c, int current, const Style& st) {
  if (current >= 0 && FollowsNeighbours(c)) return current;
  if (current >= 0) {
    TTF_Font* f = Font(st, current);
    if (f && TTF_GlyphIsProvided32(f, c)) return current;
  }
  const int count = ChainLength(st);
  for (int i = 0; i < count; ++i) {
    if (i == current) continue;
    TTF_Font* f = Font(st, i);
    if (f && TTF_GlyphIsProvided32(f, c)) return i;
  }
  return current >= 0 ? current : 0;  // the primary font's missing-glyph box
}

// These settings stay on the shared cached font, so every measurement or drawing sets them again;
// otherwise a left-to-right piece could inherit the direction of the one before.
void TextEngine::Prepare(TTF_Font* font, const Segment& s) {
  TTF_SetFontDirection(font, s.rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(font, text::ScriptTag(s.text));
}

std::vector<TextEngine::Segment> TextEngine::Pieces(std::u32string_view text, bool rightToLeft, const Style& st) {
  std::vector<Segment> out;
  int current = -1;
  for (char32_t c : text) {
    const int font = FontFor(c, current, st);
    if (out.empty() || font != current) out.push_back({{}, font, rightToLeft});
    out.back().text.push_back(c);
    current = font;
  }
  return out;
}

// Adds up the pieces in reading order, since wrapping happens before the visual order is known.
// Each piece takes its direction from whether it contains right-to-left characters, and pieces
// without a usable font count as zero.
int TextEngine::LogicalWidth(std::u32string_view line, const Style& st) {
  int total = 0;
  for (Segment& s : Pieces(line, false, st)) {
    s.rightToLeft = text::HasRightToLeft(s.text);
    TTF_Font* font = Font(st, s.font);
    if (!font) continue;
    Prepare(font, s);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text::EncodeUtf8(s.text).c_str(), &w, &h) == 0) total += w;
  }
  return total;
}

// Greedy wrapping that measures the whole candidate line again for each word. If each character is
// 10 wide and the box is 25, "abcde" becomes "ab", "cd" and an open "e", which the next word may
// still join.
std::vector<std::u32string> TextEngine::Wrap(const std::u32string& paragraph, const Style& st, int wrapWidth) {
  std::vector<std::u32string> lines;
  std::u32string current;
  auto fits = [&](const std::u32string& s) { return LogicalWidth(s, st) <= wrapWidth; };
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
    // The word does not fit after the current text, so that line is closed and the word is tried
    // alone, without the spaces before it.
    if (!current.empty()) {
      lines.push_back(std::move(current));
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
      // An empty line takes the character whatever its width, so a box narrower than one glyph
      // still gets a character per line instead of empty lines.
      if (!current.empty() && !fits(longer)) {
        lines.push_back(std::move(current));
        current = std::u32string(1, c);
      } else {
        current = std::move(longer);
      }
    }
  }
  // An empty paragraph still yields one empty line, so blank lines keep their height; trailing
  // spaces that overflow do not add one.
  if (!current.empty() || lines.empty()) lines.push_back(std::move(current));
  return lines;
}

// Returns the pieces from left to right as they appear on screen. Runs index into `line` in
// reading order, and plain left-to-right text skips the bidi step as a single run.
TextEngine::Line TextEngine::LayOut(const std::u32string& line, bool paragraphRightToLeft, const Style& st) {
  Line out;
  std::vector<text::VisualRun> runs;
  if (!paragraphRightToLeft && !text::HasRightToLeft(line))
    runs.push_back({0, line.size(), false});
  else
    runs = text::VisualRuns(line, paragraphRightToLeft);
  for (const text::VisualRun& run : runs) {
    std::vector<Segment> pieces =
        Pieces(std::u32string_view(line).substr(run.start, run.length), run.rightToLeft, st);
    // Pieces come in reading order; a right-to-left run reads from the right.
    if (run.rightToLeft) std::reverse(pieces.begin(), pieces.end());
    for (Segment& p : pieces) out.push_back(std::move(p));
  }
  return out;
}

// Always returns at least one line, which the `size() - 1` in the height calculations relies on.
// "a\n" gives two lines, the second empty. A `wrapWidth` of 0 or less turns wrapping off.
std::vector<TextEngine::Line> TextEngine::LayOutAll(const std::string& utf8, bool rightToLeft, const Style& st,
                                                    int wrapWidth) {
  std::vector<Line> lines;
  const std::u32string all = text::DecodeUtf8(utf8);
  size_t start = 0;
  for (;;) {
    const size_t end = all.find(U'\n', start);
    std::u32string paragraph = all.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    paragraph.erase(std::remove(paragraph.begin(), paragraph.end(), U'\r'), paragraph.end());
    const bool paragraphRtl = text::ParagraphIsRightToLeft(paragraph, rightToLeft);
    if (wrapWidth > 0) {
      // Wrapping comes before LayOut because bidi reordering works within a finished line;
      // reordering first would put words on the wrong lines.
      for (const std::u32string& l : Wrap(paragraph, st, wrapWidth)) lines.push_back(LayOut(l, paragraphRtl, st));
    } else {
      lines.push_back(LayOut(paragraph, paragraphRtl, st));
    }
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return lines;
}

// Returns null for empty text, when no font opens, or when nothing visible was drawn. Otherwise
// the caller owns the surface and must free it.
SDL_Surface* TextEngine::Render(const std::string& utf8, const std::string& fontName, int pixelSize, bool bold,
                                bool rightToLeft, int wrapWidth, TextAlign align) {
  if (utf8.empty() || !HasFont()) return nullptr;
  const Style st{FamilyIndex(fontName), bold, pixelSize};
  TTF_Font* primary = Font(st, 0);
  if (!primary) return nullptr;
  const SDL_Color white{255, 255, 255, 255};

  // Plain ASCII on one line in a font that holds it: one call, no layout.
  if (!rightToLeft && st.family == 0 && IsAscii(utf8) && utf8.find('\n') == std::string::npos) {
    // The cached font may last have drawn right-to-left text, so its direction is reset even on
    // this short path.
    Prepare(primary, {U"", 0, false});
    int w = 0, h = 0;
    // Text that is too wide for the box falls through to the full layout, which wraps it.
    if (wrapWidth <= 0 || (TTF_SizeUTF8(primary, utf8.c_str(), &w, &h) == 0 && w <= wrapWidth))
      return AsArgb(TTF_RenderUTF8_Blended(primary, utf8.c_str(), white));
  }

  struct Placed {
    SDL_Surface* surface;
    int x, y;
  };
  struct RenderedLine {
    std::vector<Placed> parts;
    int width = 0;
  };
  const int lineSkip = TTF_FontLineSkip(primary);
  const int ascent = TTF_FontAscent(primary);
  std::vector<RenderedLine> rendered;
  int width = 0;
  for (const Line& line : LayOutAll(utf8, rightToLeft, st, wrapWidth)) {
    RenderedLine out;
    const int top = static_cast<int>(rendered.size()) * lineSkip;
    for (const Segment& s : line) {
      TTF_Font* font = Font(st, s.font);
      if (!font) continue;
      Prepare(font, s);
      SDL_Surface* surface = AsArgb(TTF_RenderUTF8_Blended(font, text::EncodeUtf8(s.text).c_str(), white));
      // `rendered.size()` is still the index of the current line here, but a skipped piece adds
      // nothing to the line's width either.
      if (!surface) continue;  // nothing visible (an empty piece)
      // Fonts of the chain share the primary font's baseline.
      out.parts.push_back({surface, out.width, top + ascent - TTF_FontAscent(font)});
      out.width += surface->w;
    }
    width = std::max(width, out.width);
    rendered.push_back(std::move(out));
  }
  // The last line needs its full height, not a line skip: three lines with a skip of 22 and a
  // height of 20 make 64.
  const int height = static_cast<int>(rendered.size() - 1) * lineSkip + TTF_FontHeight(primary);

  // One piece on one line needs no composing.
  if (rendered.size() == 1 && rendered[0].parts.size() == 1 && rendered[0].parts[0].y == 0)
    return rendered[0].parts[0].surface;

  SDL_Surface* out =
      width > 0 ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888) : nullptr;
  for (RenderedLine& line : rendered) {
    // Alignment waits until the widest line is known. A line of 60 in a width of 100 shifts by 20
    // when centred and by 40 when right-aligned.
    const int shift = align == TextAlign::Left     ? 0
                      : align == TextAlign::Center ? (width - line.width) / 2
                                                   : width - line.width;
    for (Placed& p : line.parts) {
      if (out) MergeWhite(out, p.surface, p.x + shift, p.y);
      // The pieces are freed even when `out` is null, because nothing else owns them.
      SDL_FreeSurface(p.surface);
    }
  }
  return out;
}

TextMetrics TextEngine::Measure(const std::string& utf8, const std::string& fontName, int pixelSize, bool bold) {
  return Measure(utf8, fontName, pixelSize, bold, false, 0);
}

// Follows the same layout as Render but only asks for sizes. Empty text measures as width 0 and
// one line high, although Render returns null for it.
TextMetrics TextEngine::Measure(const std::string& utf8, const std::string& fontName, int pixelSize, bool bold,
                                bool rightToLeft, int wrapWidth) {
  const Style st{HasFont() ? FamilyIndex(fontName) : 0, bold, pixelSize};
  TTF_Font* primary = HasFont() ? Font(st, 0) : nullptr;
  if (!primary) {
    // No font: a guess that keeps layouts sane.
    const auto chars = static_cast<float>(text::DecodeUtf8(utf8).size());
    // Half the pixel size per character on a single line: four characters at size 20 give 40 by
    // 20. Wrapping and newlines are ignored.
    return {chars * static_cast<float>(pixelSize) * 0.5f, static_cast<float>(pixelSize)};
  }
  int width = 0;
  const auto lines = LayOutAll(utf8, rightToLeft, st, wrapWidth);
  for (const Line& line : lines) {
    int lineWidth = 0;
    for (const Segment& s : line) {
      TTF_Font* font = Font(st, s.font);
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
