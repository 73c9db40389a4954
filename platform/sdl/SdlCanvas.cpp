#include "platform/sdl/SdlCanvas.h"

#include <SDL_image.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/common/PosixFiles.h"
#include "platform/common/RasterSizes.h"

namespace platform::sdl {

namespace {

// The caches are held by what their pictures weigh as well as by their
// number: a sprite shown while it grows or shrinks (a panel's scale-in, a
// tile's bounce) gets a raster at each size it passes, and at a window's
// size a few hundred of those fill hundreds of megabytes. A frame draws a
// few megabytes of pictures; these leave room for several screens' worth.
// (Canvas::kSpriteTextureBytes and the others.)
constexpr size_t kSpriteTextureLimit = 384;
constexpr size_t kSpriteSurfaceLimit = 64;
constexpr size_t kTextTextureLimit = 512;
constexpr int kMaxTextPixels = 1024;

// Rounds to the nearest step, so 0.5 becomes 127.5 and then 128.
Uint8 ToByte(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}

SDL_Color ToColor(const RGBA& c) {
  return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}

float Distance(const Point& a, const Point& b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}

// Two triangles over the quad's corners (top-left, top-right, bottom-right,
// bottom-left), texture coordinates over the whole texture.
// Quads that are not turned go through the renderer's plain copy, which the
// software renderer blits far faster than it fills triangles.
void DrawQuad(SDL_Renderer* renderer, SDL_Texture* texture, const Point (&corners)[4], SDL_Color color) {
  constexpr float kEps = 0.01f;
  const bool upright = std::fabs(corners[0].y - corners[1].y) < kEps && std::fabs(corners[2].y - corners[3].y) < kEps &&
                       std::fabs(corners[0].x - corners[3].x) < kEps && std::fabs(corners[1].x - corners[2].x) < kEps &&
                       corners[1].x > corners[0].x && corners[3].y > corners[0].y;
  if (upright && texture) {
    const SDL_FRect dst{corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[3].y - corners[0].y};
    SDL_BlendMode mode = SDL_BLENDMODE_BLEND;
    SDL_GetTextureBlendMode(texture, &mode);
    if (mode == SDL_BLENDMODE_NONE && color.a < 255) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(renderer, texture, nullptr, &dst);
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    if (mode == SDL_BLENDMODE_NONE) SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    return;
  }
  if (upright) {
    const SDL_FRect r{corners[0].x, corners[0].y, corners[1].x - corners[0].x, corners[3].y - corners[0].y};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &r);
    return;
  }
  // SDL 2.26's software renderer reads outside a texture when it fills a
  // triangle much above 800 pixels a side (a turned picture as large as the
  // screen crashed it), so a large turned quad goes as a grid of smaller
  // ones, each with its share of the texture.
  constexpr float kMaxCell = 256.f;
  const float side = std::max(Distance(corners[0], corners[1]), Distance(corners[1], corners[2]));
  const int n = std::clamp(static_cast<int>(std::ceil(side / kMaxCell)), 1, 64);
  std::vector<SDL_Vertex> v;
  v.reserve(static_cast<size_t>((n + 1) * (n + 1)));
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      const float u = static_cast<float>(i) / static_cast<float>(n), w = static_cast<float>(j) / static_cast<float>(n);
      // Along the top edge and the bottom edge, then between them.
      const float tx = corners[0].x + (corners[1].x - corners[0].x) * u;
      const float ty = corners[0].y + (corners[1].y - corners[0].y) * u;
      const float bx = corners[3].x + (corners[2].x - corners[3].x) * u;
      const float by = corners[3].y + (corners[2].y - corners[3].y) * u;
      v.push_back({{tx + (bx - tx) * w, ty + (by - ty) * w}, color, {u, w}});
    }
  std::vector<int> indices;
  indices.reserve(static_cast<size_t>(n * n * 6));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int k = j * (n + 1) + i;
      indices.insert(indices.end(), {k, k + 1, k + n + 2, k, k + n + 2, k + n + 1});
    }
  SDL_RenderGeometry(renderer, texture, v.data(), static_cast<int>(v.size()), indices.data(),
                     static_cast<int>(indices.size()));
}

// Sizes and positions come from the game's layout as floats; a NaN or a
// huge value must never reach a cast to int, which would be undefined.
int ToInt(double v, int lo, int hi) {
  if (!(v >= lo)) return lo;  // NaN lands here too
  if (v >= hi) return hi;
  return static_cast<int>(v);
}

// Bounds pixel coordinates to 16777216 either way, so the difference of two clamped values still
// fits an int.
constexpr int kFar = 1 << 24;

// Zero, negative and NaN sizes become 1, and anything above 1024 becomes 1024.
int TextPixels(float size) {
  return ToInt(std::round(size), 1, kMaxTextPixels);
}

}  // namespace

namespace {
// Answers false when in doubt (lock failed, or pixels not four bytes wide), which costs a slower
// blended copy but never loses transparency.
bool IsOpaque(SDL_Surface* s) {
  if (!s->format->Amask) return true;
  if (SDL_MUSTLOCK(s) && SDL_LockSurface(s) != 0) return false;
  bool opaque = s->format->BytesPerPixel == 4;
  for (int y = 0; opaque && y < s->h; ++y) {
    // Rows are found through the pitch in bytes, since a row may be padded beyond its visible
    // pixels.
    const auto* row = static_cast<const Uint32*>(static_cast<const void*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch));
    for (int x = 0; x < s->w; ++x)
      if ((row[x] & s->format->Amask) != s->format->Amask) {
        opaque = false;
        break;
      }
  }
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  return opaque;
}
}  // namespace

namespace {
// Multiplies the colour channels of an ARGB8888 surface by `tint` (0xRRGGBB).
void TintSurface(SDL_Surface* surface, uint32_t tint) {
  if (tint == 0xFFFFFF || surface->format->format != SDL_PIXELFORMAT_ARGB8888) return;
  if (SDL_LockSurface(surface) != 0) return;
  const uint32_t tr = (tint >> 16) & 255, tg = (tint >> 8) & 255, tb = tint & 255;
  for (int y = 0; y < surface->h; ++y) {
    auto* row = static_cast<uint32_t*>(static_cast<void*>(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch));
    for (int x = 0; x < surface->w; ++x) {
      const uint32_t p = row[x];
      const uint32_t r = ((p >> 16) & 255) * tr / 255, g = ((p >> 8) & 255) * tg / 255, b = (p & 255) * tb / 255;
      row[x] = (p & 0xFF000000u) | (r << 16) | (g << 8) | b;
    }
  }
  SDL_UnlockSurface(surface);
}

// The pictures the caches let go are large blocks. glibc's malloc raises
// the size from which it maps a block of its own each time such a block is
// freed, so after a while new pictures come from the shared heap, and what
// they leave free between live blocks is never given back: a long session
// kept about 30 MB more resident than its pictures hold. A fixed threshold
// maps each picture on its own and unmaps it when it goes.
void KeepLargeBlocksMapped() {
#ifdef __GLIBC__
  static const bool once = [] { return mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1; }();
  (void)once;
#endif
}

}  // namespace

Canvas::Canvas(SDL_Renderer* renderer, bool frameTexture, Logger log)
    : renderer_(renderer),
      log_(std::move(log)),
      useFrameTexture_(frameTexture),
      spriteTextures_(
          kSpriteTextureLimit,
          [](Texture& t) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
          },
          kSpriteTextureBytes),
      spriteSurfaces_(
          kSpriteSurfaceLimit,
          [](SDL_Surface*& s) {
            if (s) SDL_FreeSurface(s);
            s = nullptr;
          },
          kSpriteSurfaceBytes),
      textTextures_(
          kTextTextureLimit,
          [](Texture& t) {
            if (t.texture) SDL_DestroyTexture(t.texture);
            t.texture = nullptr;
          },
          kTextTextureBytes),
      text_(std::make_unique<TextEngine>(log_)) {
  KeepLargeBlocksMapped();
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The renderer is not destroyed here, and it must outlive the canvas because these textures belong
// to it.
Canvas::~Canvas() {
  spriteTextures_.Clear();
  spriteSurfaces_.Clear();
  textTextures_.Clear();
  if (frame_) SDL_DestroyTexture(frame_);
  text_.reset();
}

// insert reports whether the key was new, so a repeated problem is logged once per key and not
// once per frame.
void Canvas::WarnOnce(const std::string& key, const std::string& line) {
  if (!warned_.insert(key).second) return;
  if (log_) log_(1, line);
}

bool Canvas::OutputSize(int* w, int* h) const {
  return SDL_GetRendererOutputSize(renderer_, w, h) == 0;
}

void Canvas::RegisterSprite(const std::string& name, const std::string& svgText) {
  sprites_[name] = svgText;
  // A new picture under an old name: forget the old rasters.
  spriteTextures_.EraseIf([&](const SpriteKey& k) { return k.name == name; });
  // Both caches must be emptied of this name; a surviving surface would be turned back into a
  // texture of the old picture.
  spriteSurfaces_.EraseIf([&](const SpriteKey& k) { return k.name == name; });
  // The new picture may fail for its own reasons, so it gets its own warning.
  warned_.erase("sprite:" + name);
}

void Canvas::BeginDraw(const RGBA& clear) {
  if (useFrameTexture_) {
    int w = 0, h = 0;
    OutputSize(&w, &h);
    if (!frame_ || w != frameW_ || h != frameH_) {
      if (frame_) SDL_DestroyTexture(frame_);
      frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, std::max(w, 1),
                                 std::max(h, 1));
      frameW_ = std::max(w, 1);
      frameH_ = std::max(h, 1);
      if (frame_) {
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
      } else {
        if (log_) log_(1, std::string("drawing straight to the window: ") + SDL_GetError());
        useFrameTexture_ = false;
      }
    }
    if (frame_) SDL_SetRenderTarget(renderer_, frame_);
  }
  region_ = {0, 0, 0, 0};
  clippedAway_ = false;
  SDL_RenderSetClipRect(renderer_, nullptr);
  const SDL_Color c = ToColor(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_RenderClear(renderer_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  drawn_ = true;
  frameDrawn_ = true;
  frameHeld_ = frame_ && useFrameTexture_;
}

void Canvas::BeginDrawRegion(const RGBA& clear, float x, float y, float w, float h) {
  if (!HoldsFrame()) {
    BeginDraw(clear);
    return;
  }
  SDL_SetRenderTarget(renderer_, frame_);
  const int x0 = ToInt(std::floor(x), 0, frameW_), y0 = ToInt(std::floor(y), 0, frameH_);
  const int x1 = ToInt(std::ceil(x + w), x0, frameW_), y1 = ToInt(std::ceil(y + h), y0, frameH_);
  region_ = {x0, y0, x1 - x0, y1 - y0};
  drawn_ = true;
  frameDrawn_ = true;
  // A region off the window leaves the frame as it is.
  clippedAway_ = region_.w <= 0 || region_.h <= 0;
  if (clippedAway_) return;
  SDL_RenderSetClipRect(renderer_, &region_);
  const SDL_Color c = ToColor(clear);
  SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_RenderFillRect(renderer_, &region_);
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
  frameDrawn_ = true;
}

bool Canvas::TakeFrameDrawn() {
  const bool drawn = frameDrawn_;
  frameDrawn_ = false;
  return drawn;
}

// After a resize the texture no longer matches the window, and an output size that cannot be read
// also counts as not held.
bool Canvas::HoldsFrame() const {
  if (!frameHeld_) return false;
  int w = 0, h = 0;
  return OutputSize(&w, &h) && w == frameW_ && h == frameH_;
}

SDL_Surface* Canvas::SpriteSurface(const std::string& name, int w, int h) {
  SpriteKey key{name, w, h};
  if (SDL_Surface** s = spriteSurfaces_.Find(key)) return *s;
  auto svg = sprites_.find(name);
  if (svg == sprites_.end()) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(svg->second.data(), static_cast<int>(svg->second.size()));
  SDL_Surface* raw = rw ? IMG_LoadSizedSVG_RW(rw, w, h) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Surface* surface = raw ? SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
  if (raw) SDL_FreeSurface(raw);
  // A failure is cached too, so a broken picture is not parsed every frame.
  return spriteSurfaces_.Put(key, surface, surface ? static_cast<size_t>(surface->pitch) * surface->h : 0);
}

// Sprites are tinted once, when their texture is made: a tinted copy in the
// software renderer costs several times an untinted one.
const Canvas::Texture* Canvas::SpriteTexture(const std::string& name, int w, int h, uint32_t tint) {
  SpriteKey key{name, w, h, tint};
  if (const Texture* t = spriteTextures_.Find(key)) return t;
  if (sprites_.find(name) == sprites_.end()) return nullptr;

  Texture t;
  SDL_Surface* base = SpriteSurface(name, w, h);
  SDL_Surface* surface = base ? SDL_DuplicateSurface(base) : nullptr;
  bool opaque = false;
  if (surface) {
    TintSurface(surface, tint);
    opaque = IsOpaque(surface);
    t.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    t.w = surface->w;
    t.h = surface->h;
    SDL_FreeSurface(surface);
  }
  if (t.texture) {
    // An opaque picture needs no blending, which is the costly part of a
    // software copy; an alpha tint still blends.
    SDL_SetTextureBlendMode(t.texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeLinear);
  } else {
    WarnOnce("sprite:" + name, "the sprite " + name + " cannot be drawn: " + SDL_GetError());
  }
  return &spriteTextures_.Put(key, t, TextureBytes(t));
}

void Canvas::DrawSprite(const SpriteDraw& d) {
  if (sprites_.find(d.sprite) == sprites_.end()) {
    WarnOnce("sprite:" + d.sprite, "unknown sprite \"" + d.sprite + "\": not drawn");
    return;
  }
  const int w = d.pixelWidth > 0 ? d.pixelWidth : ToInt(std::ceil(Distance(d.corners[0], d.corners[1])), 0, kFar);
  const int h = d.pixelHeight > 0 ? d.pixelHeight : ToInt(std::ceil(Distance(d.corners[1], d.corners[2])), 0, kFar);
  if (d.color.a <= 0 || clippedAway_) return;
  SDL_Color c = ToColor(d.color);
  const uint32_t tint = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
  const Texture* t = SpriteTexture(d.sprite, SpriteBucket(w), SpriteBucket(h), tint);
  if (!t || !t->texture) return;
  c.r = c.g = c.b = 255;
  DrawQuad(renderer_, t->texture, d.corners, c);
}

void Canvas::DrawRect(const RectDraw& d) {
  if (d.color.a <= 0 || clippedAway_) return;
  DrawQuad(renderer_, nullptr, d.corners, ToColor(d.color));
}

void Canvas::DrawText(const TextDraw& d) {
  if (d.utf8.empty() || d.color.a <= 0 || clippedAway_) return;
  const int px = TextPixels(d.pixelSize);
  const int wrap = d.wrap ? ToInt(std::round(d.boxWidth), 1, kFar) : 0;
  const SDL_Color c = ToColor(d.color);
  // The colour is baked into the texture (see TintSurface); only the alpha
  // is applied at draw time.
  const uint32_t tint = (static_cast<uint32_t>(c.r) << 16) | (static_cast<uint32_t>(c.g) << 8) | c.b;
  // A box of less than a pixel would shrink the text to nothing: such a
  // text is drawn at its size.
  const int fitWidth = d.shrinkToFit && d.boxWidth >= 1 ? ToInt(std::ceil(d.boxWidth), 1, kFar) : 0;
  const int fitHeight = d.shrinkToFit && d.wrap && d.boxHeight >= 1 ? ToInt(std::ceil(d.boxHeight), 1, kFar) : 0;
  TextKey key{d.utf8, d.font, px, d.bold, d.rightToLeft, wrap, static_cast<int>(d.align), tint, fitWidth, fitHeight};
  const Texture* t = textTextures_.Find(key);
  if (!t) {
    Texture fresh;
    if (SDL_Surface* rendered = RenderFitted(d, px, wrap, fitWidth, fitHeight)) {
      SDL_Surface* s = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(rendered);
      if (s) {
        TintSurface(s, tint);
        fresh.texture = SDL_CreateTextureFromSurface(renderer_, s);
        fresh.w = s->w;
        fresh.h = s->h;
        SDL_FreeSurface(s);
      }
      if (fresh.texture) {
        SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeLinear);
      }
    }
    t = &textTextures_.Put(key, fresh, TextureBytes(fresh));
  }
  if (!t->texture) return;
  SDL_SetTextureAlphaMod(t->texture, c.a);

  const auto w = static_cast<float>(t->w), h = static_cast<float>(t->h);
  const float halfBox = d.boxWidth * 0.5f;
  float x = d.align == TextAlign::Left    ? d.center.x - halfBox
            : d.align == TextAlign::Right ? d.center.x + halfBox - w
                                          : d.center.x - w * 0.5f;
  float y = d.center.y - h * 0.5f;
  if (d.rotationDeg == 0) {
    // Whole pixels keep unrotated text crisp.
    x = std::round(x);
    y = std::round(y);
    const SDL_FRect dst{x, y, w, h};
    SDL_RenderCopyF(renderer_, t->texture, nullptr, &dst);
    return;
  }
  const SDL_FRect dst{x, y, w, h};
  const SDL_FPoint pivot{d.center.x - x, d.center.y - y};
  // SDL turns clockwise; our angles turn counter-clockwise.
  SDL_RenderCopyExF(renderer_, t->texture, nullptr, &dst, -static_cast<double>(d.rotationDeg), &pivot, SDL_FLIP_NONE);
}

SDL_Surface* Canvas::RenderFitted(const TextDraw& d, int px, int wrap, int fitWidth, int fitHeight) {
  SDL_Surface* s = text_->Render(d.utf8, d.font, px, d.bold, d.rightToLeft, wrap, d.align);
  // A line too wide is drawn again at the size that makes it fit; wrapped
  // text too tall shrinks a tenth at a time (its lines break anew).
  constexpr int kSmallest = 6;
  for (int tries = 0; s && tries < 12 && px > kSmallest; ++tries) {
    const bool tooWide = fitWidth > 0 && !d.wrap && s->w > fitWidth;
    const bool tooTall = fitHeight > 0 && s->h > fitHeight;
    if (!tooWide && !tooTall) break;
    const int next = tooWide ? std::min(px - 1, px * fitWidth / s->w) : px * 9 / 10;
    px = std::max(kSmallest, std::min(next, px - 1));
    SDL_FreeSurface(s);
    s = text_->Render(d.utf8, d.font, px, d.bold, d.rightToLeft, wrap, d.align);
  }
  return s;
}

void Canvas::SetClip(float x, float y, float w, float h) {
  const bool inRegion = region_.w > 0 && region_.h > 0;
  clippedAway_ = false;
  if (w <= 0) {
    SDL_RenderSetClipRect(renderer_, inRegion ? &region_ : nullptr);
    return;
  }
  const int x0 = ToInt(std::floor(x), -kFar, kFar), y0 = ToInt(std::floor(y), -kFar, kFar);
  const int x1 = std::max(x0, ToInt(std::ceil(x + w), -kFar, kFar));
  const int y1 = std::max(y0, ToInt(std::ceil(y + std::max(h, 0.f)), -kFar, kFar));
  SDL_Rect r{x0, y0, x1 - x0, y1 - y0};
  if (inRegion) {
    // SDL takes an empty clip for none: what is clipped outside the region
    // is not drawn at all.
    SDL_Rect both{0, 0, 0, 0};
    clippedAway_ = !SDL_IntersectRect(&r, &region_, &both);
    if (clippedAway_) return;
    r = both;
  }
  SDL_RenderSetClipRect(renderer_, &r);
}

FittedText Canvas::FitText(const TextDraw& d) {
  if (d.utf8.empty()) return {0, 0, d.pixelSize};
  int px = TextPixels(d.pixelSize);
  const int wrap = d.wrap ? ToInt(std::round(d.boxWidth), 1, kFar) : 0;
  const int fitWidth = d.shrinkToFit && d.boxWidth >= 1 ? ToInt(std::ceil(d.boxWidth), 1, kFar) : 0;
  const int fitHeight = d.shrinkToFit && d.wrap && d.boxHeight >= 1 ? ToInt(std::ceil(d.boxHeight), 1, kFar) : 0;
  auto size = [&] { return text_->Measure(d.utf8, d.font, px, d.bold, d.rightToLeft, wrap); };
  TextMetrics m = size();
  // The steps of RenderFitted.
  constexpr int kSmallest = 6;
  for (int tries = 0; tries < 12 && px > kSmallest; ++tries) {
    const int w = static_cast<int>(m.width), h = static_cast<int>(m.height);
    const bool tooWide = fitWidth > 0 && !d.wrap && w > fitWidth;
    const bool tooTall = fitHeight > 0 && h > fitHeight;
    if ((!tooWide && !tooTall) || w <= 0) break;
    const int next = tooWide ? std::min(px - 1, px * fitWidth / w) : px * 9 / 10;
    px = std::max(kSmallest, std::min(next, px - 1));
    m = size();
  }
  return {m.width, m.height, static_cast<float>(px)};
}

TextMetrics Canvas::MeasureText(const std::string& utf8, float pixelSize, bool bold) {
  if (utf8.empty()) return {0, 0};
  return text_->Measure(utf8, kGameFont, TextPixels(pixelSize), bold);
}

void Canvas::Present() {
  if (frame_ && useFrameTexture_) {
    // The window must be the target again before the copy and the present. The frame texture keeps
    // its content, so calling this again shows the same frame.
    SDL_SetRenderTarget(renderer_, nullptr);
    SDL_RenderCopy(renderer_, frame_, nullptr, nullptr);
  }
  SDL_RenderPresent(renderer_);
}

bool Canvas::SaveScreenshot(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (!drawn_) return fail("nothing drawn yet");
  if (std::string why; !posix::IsReplaceable(path, &why)) return fail(why);

  SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
  int w = 0, h = 0;
  if (frame_ && useFrameTexture_) {
    SDL_SetRenderTarget(renderer_, frame_);
    w = frameW_;
    h = frameH_;
  } else if (!OutputSize(&w, &h)) {
    return fail(std::string("cannot read the screen size: ") + SDL_GetError());
  }
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  const bool read =
      shot && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, shot->pixels, shot->pitch) == 0;
  if (frame_ && useFrameTexture_) SDL_SetRenderTarget(renderer_, previous);
  if (!read) {
    const std::string why = std::string("cannot read the pixels: ") + SDL_GetError();
    SDL_FreeSurface(shot);
    return fail(why);
  }
  // A renderer drawing on a surface leaves alpha below 255: the picture is
  // meant opaque.
  for (int row = 0; row < h; ++row) {
    auto* p = static_cast<unsigned char*>(shot->pixels) + static_cast<ptrdiff_t>(row) * shot->pitch;
    for (int col = 0; col < w; ++col) {
      Uint32 px = 0;
      std::memcpy(&px, p + static_cast<ptrdiff_t>(col) * 4, 4);
      px |= 0xFF000000u;
      std::memcpy(p + static_cast<ptrdiff_t>(col) * 4, &px, 4);
    }
  }
  // Written beside and renamed, so a reader never sees half a picture.
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  const bool saved = IMG_SavePNG(shot, tmp.c_str()) == 0;
  SDL_FreeSurface(shot);
  if (!saved) {
    const std::string why = std::string("cannot write ") + path + ": " + IMG_GetError();
    std::remove(tmp.c_str());
    return fail(why);
  }
  if (std::rename(tmp.c_str(), path.c_str()) != 0) {
    const std::string why = "cannot write " + path + ": " + std::strerror(errno);
    std::remove(tmp.c_str());
    return fail(why);
  }
  return true;
}

}  // namespace platform::sdl
