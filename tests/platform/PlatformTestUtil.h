// Helpers for the backend tests: a temporary folder, reading a pixel back
// from a PNG, and small scenes to draw.
#pragma once

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

#include "platform/Platform.h"

namespace platform_test {

namespace fs = std::filesystem;

// Owns one folder from construction to destruction. It cannot be copied, since the first copy to
// go would delete the folder under the other.
class TempDir {
 public:
  TempDir() {
    std::string tmpl = (fs::temp_directory_path() / "cindral-platform-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs a writable buffer, and the
    // string holds the real path only afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // The error-code overloads do not report failures by throwing; an exception leaving a
    // destructor would end the test program.
    std::error_code ec;
    fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

// A file that cannot be opened reads as "", just like an empty one, so a test that cares must
// check for existence separately.
inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Creates or empties the file but not its folder, and reports no failure.
inline void WriteAll(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

// Sets an environment variable for one scope, then puts the old value back.
class ScopedEnv {
 public:
  // A null value unsets the variable. The old value is copied first, because setenv may invalidate
  // the pointer that getenv returned.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  // Empty when the variable was not set, which differs from being set to "": the destructor then
  // removes it instead of leaving an empty value.
  std::optional<std::string> old_;
};

struct Pixel {
  // -1 lies outside the channel range 0 to 255 and marks a place without a pixel.
  int r = -1, g = -1, b = -1, a = -1;
};

// A PNG loaded back, for looking at what was drawn.
class Image {
 public:
  explicit Image(const std::string& path) {
    if (SDL_Surface* loaded = IMG_Load(path.c_str())) {
      // PNGs load in various pixel formats; converting to one lets At use fixed shifts. If loading
      // or converting fails, the surface stays null and Loaded says so.
      surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(loaded);
    }
  }
  ~Image() {
    if (surface_) SDL_FreeSurface(surface_);
  }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  bool Loaded() const { return surface_ != nullptr; }
  int Width() const { return surface_ ? surface_->w : 0; }
  int Height() const { return surface_ ? surface_->h : 0; }
  Pixel At(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {};
    Uint32 v = 0;
    // Rows are pitch bytes apart, which can be more than width * 4. The pixel is one 32-bit number
    // with alpha on top, so the shifts hold in either byte order.
    std::memcpy(&v, static_cast<const unsigned char*>(surface_->pixels) + y * surface_->pitch + x * 4, 4);
    return {static_cast<int>((v >> 16) & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>(v & 0xFF),
            static_cast<int>(v >> 24)};
  }

 private:
  SDL_Surface* surface_ = nullptr;
};

// Alpha is not compared. The default tolerance absorbs rounding, such as 127 or 128 for a half.
inline bool Near(const Pixel& p, int r, int g, int b, int tolerance = 2) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

inline std::string Describe(const Pixel& p) {
  return "(" + std::to_string(p.r) + "," + std::to_string(p.g) + "," + std::to_string(p.b) + "," + std::to_string(p.a) +
         ")";
}

// A square SVG filled with one colour.
inline std::string SolidSvg(const std::string& fill) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\">"
         "<rect x=\"0\" y=\"0\" width=\"32\" height=\"32\" fill=\"" +
         fill + "\"/></svg>";
}

// An axis-aligned quad from its centre and size.
inline void Square(platform::Point (&corners)[4], float cx, float cy, float w, float h) {
  // Clockwise from the top left, with y growing downwards; code that replaces single corners has
  // to keep this order.
  corners[0] = {cx - w / 2, cy - h / 2};
  corners[1] = {cx + w / 2, cy - h / 2};
  corners[2] = {cx + w / 2, cy + h / 2};
  corners[3] = {cx - w / 2, cy + h / 2};
}

inline platform::SpriteDraw Sprite(const std::string& name, float cx, float cy, float size, platform::RGBA tint) {
  platform::SpriteDraw d;
  d.sprite = name;
  Square(d.corners, cx, cy, size, size);
  d.color = tint;
  // The fraction is cut off; the quad itself keeps the exact size.
  d.pixelWidth = d.pixelHeight = static_cast<int>(size);
  return d;
}

// The box around the pixels that differ from `background`.
struct Box {
  // Start values from which the first pixel found replaces all four edges. Until then right is
  // less than left, which is what Empty tests.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Empty() const { return right < left; }
  // Both edges belong to the box, hence the + 1: from 70 to 470 is 401 pixels.
  int Width() const { return Empty() ? 0 : right - left + 1; }
  int Height() const { return Empty() ? 0 : bottom - top + 1; }
};

// The wide tolerance of 24 leaves out faint smoothing at the edges. An image that failed to load
// has size 0 and gives an empty box.
inline Box InkBox(const Image& img, int br, int bg, int bb) {
  Box box;
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x)
      if (!Near(img.At(x, y), br, bg, bb, 24)) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

}  // namespace platform_test
