// The game's sprites against the SVG reader that draws them (SDL_image's):
// it skips what it does not know without a word, so a picture can silently
// lose its text, shadow or gradient.
#include <map>
#include <regex>
#include <set>
#include <vector>

#include "tests/platform/PlatformTestUtil.h"

namespace {

using namespace platform_test;

struct Sprite {
  std::string name;
  std::string svg;
};

std::vector<Sprite> AllSprites() {
  std::vector<Sprite> out;
  for (const auto& e : fs::directory_iterator(fs::path(CINDRAL_SOURCE_DIR) / "assets/sprites")) {
    if (e.path().extension() != ".svg") continue;
    out.push_back({e.path().stem().string(), ReadAll(e.path().string())});
  }
  std::sort(out.begin(), out.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });
  return out;
}

// Every opening tag with its name and attribute text.
std::vector<std::pair<std::string, std::string>> Tags(const std::string& svg) {
  static const std::regex tag(R"re(<([A-Za-z][\w:-]*)([^>]*)>)re");
  std::vector<std::pair<std::string, std::string>> out;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator(); ++it)
    out.emplace_back((*it)[1].str(), (*it)[2].str());
  return out;
}

std::map<std::string, std::string> Attributes(const std::string& text) {
  static const std::regex attr(R"re(([\w:-]+)\s*=\s*"([^"]*)")re");
  std::map<std::string, std::string> out;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), attr); it != std::sregex_iterator(); ++it)
    out[(*it)[1].str()] = (*it)[2].str();
  return out;
}

TEST(Sprites, UseOnlyWhatTheSvgReaderDraws) {
  // Text, filters, masks, clips, patterns, <use> and style sheets are dropped.
  const std::set<std::string> drawn = {"svg",     "defs",     "g",        "path",           "rect",
                                       "circle",  "ellipse",  "line",     "polyline",       "polygon",
                                       "stop",    "linearGradient",       "radialGradient"};
  const auto sprites = AllSprites();
  ASSERT_FALSE(sprites.empty());
  for (const Sprite& s : sprites) {
    for (const auto& [name, text] : Tags(s.svg)) {
      EXPECT_TRUE(drawn.count(name)) << s.name << ": <" << name << "> is not drawn";
      const auto a = Attributes(text);
      if (name == "linearGradient" || name == "radialGradient") {
        // In bounding-box units the reader scales only percentages: "1"
        // would mean one unit, and the whole shape takes the last colour.
        if (a.count("gradientUnits") && a.at("gradientUnits") == "userSpaceOnUse") continue;
        for (const char* c : {"x1", "y1", "x2", "y2", "cx", "cy", "r", "fx", "fy"}) {
          if (!a.count(c)) continue;
          EXPECT_EQ(a.at(c).back(), '%') << s.name << ": " << c << "=\"" << a.at(c) << "\" of a gradient";
        }
      }
      // A gradient paint ignores fill-opacity and stroke-opacity; opacity works.
      for (const char* paint : {"fill", "stroke"}) {
        if (a.count(paint) && a.at(paint).rfind("url(", 0) == 0) {
          EXPECT_FALSE(a.count(std::string(paint) + "-opacity"))
              << s.name << ": " << paint << "-opacity on a gradient paint is ignored";
        }
      }
    }
  }
}

TEST(Sprites, RasteriseAtTheSizeTheyDeclare) {
  static const std::regex size(R"re(<svg[^>]*\bwidth="(\d+)"[^>]*\bheight="(\d+)"[^>]*\bviewBox="0 0 (\d+) (\d+)")re");
  for (const Sprite& s : AllSprites()) {
    std::smatch m;
    ASSERT_TRUE(std::regex_search(s.svg, m, size)) << s.name << ": width, height and viewBox";
    const int w = std::stoi(m[1].str()), h = std::stoi(m[2].str());
    // Screens draw a sprite at its declared shape; a viewBox of another
    // shape would be letterboxed inside it.
    EXPECT_EQ(w, std::stoi(m[3].str())) << s.name;
    EXPECT_EQ(h, std::stoi(m[4].str())) << s.name;

    SDL_RWops* rw = SDL_RWFromConstMem(s.svg.data(), static_cast<int>(s.svg.size()));
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, w, h);
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr) << s.name << ": " << IMG_GetError();
    SDL_Surface* px = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->w, w) << s.name;
    EXPECT_EQ(px->h, h) << s.name;
    bool visible = false;
    for (int y = 0; y < px->h && !visible; ++y) {
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + y * px->pitch);
      for (int x = 0; x < px->w && !visible; ++x) visible = (row[x] >> 24) != 0;
    }
    EXPECT_TRUE(visible) << s.name << " draws nothing";
    SDL_FreeSurface(px);
  }
}

}  // namespace
