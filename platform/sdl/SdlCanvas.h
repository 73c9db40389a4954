// Drawing on an SDL_Renderer, shared by the desktop window and the headless
// offscreen surface: SVG sprites rasterised at the size they are shown,
// tinted quads, text, clipping and screenshots.
#pragma once

#include <SDL.h>

#include <memory>
#include <set>
#include <string>
#include <unordered_map>

#include "platform/Platform.h"
#include "platform/sdl/LruCache.h"
#include "platform/sdl/SdlText.h"

namespace platform::sdl {

class Canvas {
 public:
  // The most the caches hold, in bytes of pixels: the sprites' textures,
  // their rasters before tinting, and the texts' textures.
  static constexpr size_t kSpriteTextureBytes = 24u << 20;
  static constexpr size_t kSpriteSurfaceBytes = 8u << 20;
  static constexpr size_t kTextTextureBytes = 8u << 20;

  // `frameTexture`: draw into a texture and copy it to the window at
  // Present, so the last frame can still be read for a screenshot after the
  // window's buffers were swapped. Off for a renderer that draws on a
  // surface, which keeps its pixels anyway.
  Canvas(SDL_Renderer* renderer, bool frameTexture, Logger log);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  void RegisterSprite(const std::string& name, const std::string& svgText);
  void BeginDraw(const RGBA& clear);
  // Redraws a region of the held frame (HoldsFrame): clears it and clips
  // everything drawn until the next BeginDraw to it.
  void BeginDrawRegion(const RGBA& clear, float x, float y, float w, float h);
  void DrawSprite(const SpriteDraw& d);
  void DrawRect(const RectDraw& d);
  void DrawText(const TextDraw& d);
  void SetClip(float x, float y, float w, float h);
  TextMetrics MeasureText(const std::string& utf8, float pixelSize, bool bold);
  // What DrawText draws of `d`: measured the way RenderFitted shrinks it.
  FittedText FitText(const TextDraw& d);
  bool FontHasGlyph(const std::string& font, char32_t c) { return text_->HasGlyph(font, c); }
  // Shows the frame (desktop); again the last one when nothing was drawn
  // since.
  void Present();
  // Whether BeginDraw ran since the last call.
  bool TakeFrameDrawn();
  // Whether the last frame is still held in the frame texture at the
  // window's size, so that it can be shown again without drawing it.
  bool HoldsFrame() const;
  // The frame texture's pixels were lost (the renderer reset its targets).
  void ForgetFrame() { frameHeld_ = false; }
  bool SaveScreenshot(const std::string& path, std::string* error);
  bool DrewAnything() const { return drawn_; }
  // The bytes the sprite and text caches hold (rasters before tinting
  // included).
  size_t CachedBytes() const { return spriteTextures_.Bytes() + spriteSurfaces_.Bytes() + textTextures_.Bytes(); }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
  };
  // What a cached texture holds: four bytes a pixel.
  static size_t TextureBytes(const Texture& t) {
    return t.texture ? static_cast<size_t>(t.w) * static_cast<size_t>(t.h) * 4 : 0;
  }
  struct SpriteKey {
    std::string name;
    int w, h;
    uint32_t tint = 0xFFFFFF;  // colour baked into the pixels (0xRRGGBB)
    bool operator==(const SpriteKey&) const = default;
  };
  struct SpriteKeyHash {
    size_t operator()(const SpriteKey& k) const {
      return std::hash<std::string>()(k.name) ^
             (static_cast<size_t>(k.w) * 0x9E3779B1u + static_cast<size_t>(k.h) * 131u + k.tint);
    }
  };
  struct TextKey {
    std::string text;
    std::string font;
    int pixelSize;
    bool bold, rightToLeft;
    int wrapWidth;
    int align;
    uint32_t tint;  // colour baked into the pixels (0xRRGGBB)
    int fitWidth, fitHeight;  // the box a shrinking text must fit; 0 for none
    bool operator==(const TextKey&) const = default;
  };
  struct TextKeyHash {
    size_t operator()(const TextKey& k) const {
      size_t h = std::hash<std::string>()(k.text) ^ std::hash<std::string>()(k.font);
      for (int v : {k.pixelSize, k.bold ? 1 : 0, k.rightToLeft ? 1 : 0, k.wrapWidth, k.align, static_cast<int>(k.tint),
                    k.fitWidth, k.fitHeight})
        h = h * 1000003u ^ static_cast<size_t>(v);
      return h;
    }
  };

  void WarnOnce(const std::string& key, const std::string& line);
  // The text of `d` at `px`, drawn smaller while it does not fit its box.
  SDL_Surface* RenderFitted(const TextDraw& d, int px, int wrap, int fitWidth, int fitHeight);
  const Texture* SpriteTexture(const std::string& name, int w, int h, uint32_t tint);
  SDL_Surface* SpriteSurface(const std::string& name, int w, int h);
  bool OutputSize(int* w, int* h) const;

  SDL_Renderer* renderer_;
  Logger log_;
  bool useFrameTexture_;
  SDL_Texture* frame_ = nullptr;
  int frameW_ = 0, frameH_ = 0;
  bool drawn_ = false;
  bool frameDrawn_ = false;                               // since the last TakeFrameDrawn
  bool frameHeld_ = false;                                // the frame texture holds a whole frame
  SDL_Rect region_{0, 0, 0, 0};                           // the region redrawn; empty: the whole frame
  bool clippedAway_ = false;                              // the clip in force leaves nothing to draw
  std::unordered_map<std::string, std::string> sprites_;  // name -> SVG text
  std::set<std::string> warned_;
  LruCache<SpriteKey, Texture, SpriteKeyHash> spriteTextures_;
  // Rasterised sprites before tinting, so a new tint costs no SVG parse.
  LruCache<SpriteKey, SDL_Surface*, SpriteKeyHash> spriteSurfaces_;
  LruCache<TextKey, Texture, TextKeyHash> textTextures_;
  std::unique_ptr<TextEngine> text_;
};

}  // namespace platform::sdl
