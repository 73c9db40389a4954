// Text to pixels with SDL_ttf: named fonts, each its own faces followed by a
// chain of system fonts that cover more scripts (the game's font: Noto Sans,
// then Noto Sans Arabic and Hebrew, DejaVu Sans and WenQuanYi Micro Hei for
// Chinese, Japanese and Korean; the right-to-left font: Noto Sans Arabic and
// Hebrew first), lines split for wrapping, mixed directions ordered by the
// bidi algorithm and each run shaped on its own.
#pragma once

#include <SDL.h>
#include <SDL_ttf.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/Platform.h"
#include "platform/sdl/LruCache.h"

namespace platform::sdl {

using Logger = std::function<void(int level, const std::string& line)>;

class TextEngine {
 public:
  explicit TextEngine(Logger log);
  ~TextEngine();
  TextEngine(const TextEngine&) = delete;
  TextEngine& operator=(const TextEngine&) = delete;

  // White text on transparent pixels (ARGB8888), lines aligned among
  // themselves by `align`; nullptr when there is nothing to show. `wrapWidth`
  // <= 0: no wrapping. The caller frees the surface.
  // `font` names one of the fonts (kGameFont, kRightToLeftFont); an unknown
  // name draws with the game's font.
  SDL_Surface* Render(const std::string& utf8, const std::string& font, int pixelSize, bool bold, bool rightToLeft,
                      int wrapWidth, TextAlign align);
  TextMetrics Measure(const std::string& utf8, const std::string& font, int pixelSize, bool bold);
  // The size Render would give the text, without rendering it.
  TextMetrics Measure(const std::string& utf8, const std::string& font, int pixelSize, bool bold, bool rightToLeft,
                      int wrapWidth);
  // Whether the font's own faces (not the chain behind them) hold `c`.
  bool HasGlyph(const std::string& font, char32_t c);

  // Whether any font could be found.
  bool HasFont();

 private:
  struct Segment {
    std::u32string text;
    int font = 0;  // index in the chain
    bool rightToLeft = false;
  };
  using Line = std::vector<Segment>;  // in visual order
  struct FontKey {
    int family;
    int chainIndex;
    bool bold;
    int pixelSize;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const {
      return std::hash<int>()(k.family * 7919 + k.chainIndex * 131 + (k.bold ? 1 : 0) + k.pixelSize * 262147);
    }
  };
  struct FontFile {
    std::string path;
    bool embolden = false;  // no bold face in the file: SDL_ttf makes one
    bool operator==(const FontFile&) const = default;
  };
  // One named font: its chain of faces, best first; the first `own` are the
  // font's own, the rest the shared fallbacks.
  struct Family {
    std::string name;
    std::vector<FontFile> regular, bold;
    size_t own = 0;
  };
  // What one call lays out with: a family, a weight and a size.
  struct Style {
    int family;
    bool bold;
    int pixelSize;
  };

  void FindFonts();
  int FamilyIndex(const std::string& name);
  TTF_Font* Font(const Style& st, int chainIndex);
  int ChainLength(const Style& st) const;
  int FontFor(char32_t c, int current, const Style& st);
  void Prepare(TTF_Font* font, const Segment& s);
  // Splits a paragraph into lines no wider than `wrapWidth` (logical order).
  std::vector<std::u32string> Wrap(const std::u32string& paragraph, const Style& st, int wrapWidth);
  // Splits text into pieces of one font and one direction, logical order.
  std::vector<Segment> Pieces(std::u32string_view text, bool rightToLeft, const Style& st);
  int LogicalWidth(std::u32string_view text, const Style& st);
  Line LayOut(const std::u32string& line, bool paragraphRightToLeft, const Style& st);
  std::vector<Line> LayOutAll(const std::string& utf8, bool rightToLeft, const Style& st, int wrapWidth);

  Logger log_;
  bool searched_ = false;
  bool warnedNoFont_ = false;
  std::vector<Family> families_;  // [0] the game's font
  LruCache<FontKey, TTF_Font*, FontKeyHash> fonts_;
};

}  // namespace platform::sdl
