// Text to pixels with SDL_ttf: a chain of system fonts (DejaVu Sans first,
// then fonts that cover more scripts), lines split for wrapping, mixed
// directions ordered by the bidi algorithm and each run shaped on its own.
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
  SDL_Surface* Render(const std::string& utf8, int pixelSize, bool bold, bool rightToLeft, int wrapWidth,
                      TextAlign align);
  TextMetrics Measure(const std::string& utf8, int pixelSize, bool bold);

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
    int chainIndex;
    bool bold;
    int pixelSize;
    bool operator==(const FontKey&) const = default;
  };
  struct FontKeyHash {
    size_t operator()(const FontKey& k) const {
      return std::hash<int>()(k.chainIndex * 131 + (k.bold ? 1 : 0) + k.pixelSize * 262147);
    }
  };

  void FindFonts();
  TTF_Font* Font(int chainIndex, bool bold, int pixelSize);
  int FontFor(char32_t c, int current, bool bold, int pixelSize);
  void Prepare(TTF_Font* font, const Segment& s);
  // Splits a paragraph into lines no wider than `wrapWidth` (logical order).
  std::vector<std::u32string> Wrap(const std::u32string& paragraph, bool bold, int pixelSize, int wrapWidth);
  // Splits text into pieces of one font and one direction, logical order.
  std::vector<Segment> Pieces(std::u32string_view text, bool rightToLeft, bool bold, int pixelSize);
  int LogicalWidth(std::u32string_view text, bool bold, int pixelSize);
  Line LayOut(const std::u32string& line, bool paragraphRightToLeft, bool bold, int pixelSize);
  std::vector<Line> LayOutAll(const std::string& utf8, bool rightToLeft, bool bold, int pixelSize, int wrapWidth);

  struct FontFile {
    std::string path;
    bool embolden = false;  // no bold face in the file: SDL_ttf makes one
  };

  Logger log_;
  bool searched_ = false;
  bool warnedNoFont_ = false;
  std::vector<FontFile> regular_, bold_;  // best first
  LruCache<FontKey, TTF_Font*, FontKeyHash> fonts_;
};

}  // namespace platform::sdl
