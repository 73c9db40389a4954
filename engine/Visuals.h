// What the player sees and taps: images, texts, buttons and fading groups.
// Every visual fills its object's layout rectangle.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/SceneObject.h"
#include "platform/Platform.h"

namespace platform {
class Platform;
struct SpriteDraw;
struct TextDraw;
struct RectDraw;
}  // namespace platform

namespace engine {

struct View;
class DrawList;

// Passed down the tree while drawing. The draw calls go to the frame's draw
// list, or straight to the platform when there is none.
class DrawContext {
 public:
  DrawContext(platform::Platform* p, const View* view, DrawList* list = nullptr)
      : platform_(p), view_(view), list_(list) {}
  platform::Platform* GetPlatform() const { return platform_; }
  const View& GetView() const { return *view_; }
  void Draw(const platform::SpriteDraw& d);
  void Draw(const platform::TextDraw& d);
  void Draw(const platform::RectDraw& d);
  void SetClip(float x, float y, float w, float h);
  float alpha = 1.f;
  // Drawing inside an object of ambient motion (SceneObject::AmbientMotion).
  bool ambient = false;
  // The clip rectangle in force (pixels); width <= 0 means none.
  float clipX = 0, clipY = 0, clipW = 0, clipH = 0;

  // Corners of `obj`'s layout rectangle in window pixels (top-left first,
  // clockwise on screen). `inset` grows (>1) or shrinks the rectangle.
  void Corners(const SceneObject* obj, Vec2 out[4], float grow = 1.f) const;
  float PixelsPerUnit(const SceneObject* obj) const;

 private:
  platform::Platform* platform_;
  const View* view_;
  DrawList* list_;
};

// Base of drawn components: a colour and whether it catches pointers.
class Visual : public Component {
 public:
  Visual() { isVisual_ = true; }
  Color color = Color::White();
  bool raycastTarget = false;
  bool Draws() const override { return true; }
  // Receives pointer presses when it is the topmost target under the pointer.
  virtual void PointerDown() {}
  virtual void PointerUp(bool inside) { (void)inside; }
};

class ImageVisual : public Visual {
 public:
  std::string sprite;  // a registered sprite name; empty draws a plain rectangle
  bool preserveAspect = false;
  Vec2 spriteAspect{1, 1};
  void Draw(DrawContext& ctx) override;
};

enum class TextAlign { Left, Center, Right };

class TextVisual : public Visual {
 public:
  std::string text;  // UTF-8
  // One of the platform's fonts (platform::kGameFont, kRightToLeftFont).
  std::string font = platform::kGameFont;
  float fontSize = 40;  // layout units
  bool bold = false;
  bool rightToLeft = false;
  bool wrap = false;
  // Drawn smaller when it does not fit its rectangle (see TextDraw).
  bool shrinkToFit = true;
  TextAlign align = TextAlign::Center;
  void Draw(DrawContext& ctx) override;
  // The draw call of this text in `view` (window pixels), as Draw sends it
  // with its colour's alpha times `alpha`.
  platform::TextDraw DrawCall(const View& view, float alpha = 1.f) const;

 private:
  // With large text (engine::access::LargeText) a line is drawn no taller
  // than its box, a label that would not fit its box on one line any more
  // wraps when the box holds two lines, and the shrink to fit keeps every
  // other inside its box.
  void FitLarger(platform::Platform* machine, platform::TextDraw& d) const;
  float MeasuredWidth(platform::Platform* machine, const platform::TextDraw& d) const;
  mutable std::string measured_;
  mutable float measuredPixels_ = 0, measuredWidth_ = 0;
  mutable bool measuredBold_ = false;
};

// A tappable control. The image on the same object, if any, is tinted by
// the button's state.
class PushButton : public Visual {
 public:
  PushButton() { raycastTarget = true; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Handlers run in the order they were added.
  void AddOnClick(std::function<void()> fn) { onClick_.push_back(std::move(fn)); }
  void ClearOnClick() { onClick_.clear(); }
  std::function<void()> onPointerDown, onPointerUp;
  // Presses and releases the button as a tap would (automation, tests).
  void Click();
  // Runs for every press that a button takes, before its own handlers
  // (the game gives every button its click here).
  static inline std::function<void(PushButton&)> onAnyClick;
  bool Pressed() const { return pressed_; }
  void PointerDown() override;
  void PointerUp(bool inside) override;
  void Draw(DrawContext&) override {}

 private:
  bool interactable_ = true;
  bool pressed_ = false;
  std::vector<std::function<void()>> onClick_;
};

// Clips the drawing of its object's subtree to the object's rectangle (its
// axis-aligned bounds on screen).
class ClipRegion : public Component {};

// Multiplies the alpha of everything below it; can block taps.
class FadeGroup : public Component {
 public:
  float alpha = 1.f;
  bool interactable = true;
  bool blocksRaycasts = true;
};

// Integer parameters of an object's animation state, by name ("AnimState").
// Components that animate the object read them; the panel code only sets.
class AnimParams : public Component {
 public:
  void SetInteger(const std::string& name, int value);
  int GetInteger(const std::string& name) const;
  // Length of the current state's animation, in seconds.
  float currentStateLength = 0.25f;
  std::function<void(const std::string&, int)> onChanged;

 private:
  std::unordered_map<std::string, int> ints_;
};

}  // namespace engine
