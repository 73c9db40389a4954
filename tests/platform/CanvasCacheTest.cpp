// The desktop and headless canvas keeps its rasters of sprites and texts in
// caches held by count and by bytes: a long session that shows pictures at
// many sizes (panels scaling in, tiles bouncing) must not grow without end.
#include <string>
#include <vector>

#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlCanvas.h"
#include "platform/sdl/SdlLibraries.h"
#include "tests/platform/PlatformTestUtil.h"

namespace {

using platform::sdl::LruCache;

TEST(TextureCache, TheEntriesUnusedLongestGoUntilTheCountAndTheBytesFit) {
  std::vector<int> evicted;
  LruCache<int, int> cache(4, [&](int& v) { evicted.push_back(v); }, 100);
  struct Step {
    const char* what;
    int key;
    size_t bytes;
    std::vector<int> goes;  // evicted by this step, oldest first
    size_t size, total;
  } steps[] = {
      {"a first entry", 1, 40, {}, 1, 40},
      {"a second", 2, 40, {}, 2, 80},
      {"one more than the bytes allow: the oldest goes", 3, 30, {1}, 2, 70},
      {"small ones up to the count", 4, 1, {}, 3, 71},
      {"", 5, 1, {}, 4, 72},
      {"one more than the count allows", 6, 1, {2}, 4, 33},
      {"one larger than every limit: kept alone", 7, 150, {3, 4, 5, 6}, 1, 150},
      {"the next one puts it out", 8, 10, {7}, 1, 10},
      {"a key again: the old value goes first", 8, 20, {8}, 1, 20},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    evicted.clear();
    cache.Put(s.key, s.key, s.bytes);
    EXPECT_EQ(evicted, s.goes);
    EXPECT_EQ(cache.Size(), s.size);
    EXPECT_EQ(cache.Bytes(), s.total);
  }
  // A hit makes an entry the newest; erasing and clearing give its bytes back.
  cache.Put(9, 9, 30);
  cache.Put(10, 10, 30);
  ASSERT_NE(cache.Find(8), nullptr);
  evicted.clear();
  cache.Put(11, 11, 40);
  EXPECT_EQ(evicted, (std::vector<int>{9}));
  cache.EraseIf([](int k) { return k == 10; });
  EXPECT_EQ(cache.Bytes(), 60u);
  cache.Clear();
  EXPECT_EQ(cache.Bytes(), 0u);
  EXPECT_EQ(cache.Size(), 0u);
}

TEST(TextureCache, ASpriteShownAtManySizesKeepsTheCanvasWithinItsBytes) {
  std::string error;
  auto libraries = platform::sdl::SdlLibraries::Acquire(0, &error);
  ASSERT_TRUE(libraries) << error;
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1080, 1920, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(target, nullptr);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(renderer, nullptr) << SDL_GetError();
  {
    platform::sdl::Canvas canvas(renderer, false, nullptr);
    canvas.RegisterSprite("panel",
                          "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"100\" height=\"100\" viewBox=\"0 0 100 "
                          "100\"><rect x=\"5\" y=\"5\" width=\"90\" height=\"90\" rx=\"12\" fill=\"#3a6\"/></svg>");
    constexpr size_t kAllowed =
        platform::sdl::Canvas::kSpriteTextureBytes + platform::sdl::Canvas::kSpriteSurfaceBytes +
        platform::sdl::Canvas::kTextTextureBytes;
    // A panel scaling in to the whole screen, in two colours, and its title:
    // a raster at every size it passes.
    for (int step = 0; step < 120; ++step) {
      canvas.BeginDraw({0, 0, 0, 1});
      const float w = 300.f + 6.f * static_cast<float>(step), h = w * 16.f / 9.f;
      platform::SpriteDraw d;
      d.sprite = "panel";
      d.corners[0] = {0, 0};
      d.corners[1] = {w, 0};
      d.corners[2] = {w, h};
      d.corners[3] = {0, h};
      d.color = step % 2 == 0 ? platform::RGBA{1, 1, 1, 1} : platform::RGBA{1, 0.8f, 0.8f, 1};
      canvas.DrawSprite(d);
      platform::TextDraw t;
      t.utf8 = "DAILY REWARD";
      t.pixelSize = 20.f + static_cast<float>(step);
      t.center = {w / 2, 40};
      t.boxWidth = w;
      t.color = {1, 1, 1, 1};
      canvas.DrawText(t);
      ASSERT_LE(canvas.CachedBytes(), kAllowed) << "step " << step;
    }
    // The newest pictures stay: the cache still serves the frame.
    EXPECT_GT(canvas.CachedBytes(), platform::sdl::Canvas::kSpriteTextureBytes / 2);
  }
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(target);
}

}  // namespace
