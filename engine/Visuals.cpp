#include "engine/Visuals.h"

#include <algorithm>
#include <cmath>

#include "engine/Accessibility.h"
#include "engine/DrawList.h"
#include "engine/Scene.h"
#include "platform/Platform.h"

namespace engine {
namespace {
platform::RGBA ToRGBA(const Color& c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }
constexpr float kDisabledTint = 0.784f;
}  // namespace

// Grows about the rectangle's centre, not the object's origin: with grow 1.1 a width of 100 gives
// a half width of 55. ImageVisual::Draw relies on out[0] and out[2] being opposite corners.
void DrawContext::Corners(const SceneObject* obj, Vec2 out[4], float grow) const {
  const Vec2 mn = obj->RectMin(), s = obj->Size();
  const Vec2 c = mn + s * 0.5f;
  const Vec2 h = s * (0.5f * grow);
  const Affine m = obj->LocalToWorld();
  const Vec2 local[4] = {{c.x - h.x, c.y + h.y}, {c.x + h.x, c.y + h.y}, {c.x + h.x, c.y - h.y}, {c.x - h.x, c.y - h.y}};
  for (int i = 0; i < 4; ++i) out[i] = view_->WorldToScreen(m.Apply(local[i]));
}

void DrawContext::Draw(const platform::SpriteDraw& d) {
  if (list_)
    list_->Add(d, ambient);
  else
    platform_->DrawSprite(d);
}

void DrawContext::Draw(const platform::TextDraw& d) {
  if (list_)
    list_->Add(d, ambient);
  else
    platform_->DrawText(d);
}

void DrawContext::Draw(const platform::RectDraw& d) {
  if (list_)
    list_->Add(d, ambient);
  else
    platform_->DrawRect(d);
}

void DrawContext::SetClip(float x, float y, float w, float h) {
  if (list_)
    list_->Clip(x, y, w, h, ambient);
  else
    platform_->SetClip(x, y, w, h);
}

float DrawContext::PixelsPerUnit(const SceneObject* obj) const {
  return obj->LocalToWorld().Scale().y * view_->PixelsPerWorld();
}

void ImageVisual::Draw(DrawContext& ctx) {
  Color c = color;
  if (auto* b = Object()->GetButton()) {
    if (!b->Interactable()) {
      c = {c.r * kDisabledTint, c.g * kDisabledTint, c.b * kDisabledTint, c.a * 0.5f};
    } else if (b->Pressed()) {
      c = {c.r * kDisabledTint, c.g * kDisabledTint, c.b * kDisabledTint, c.a};
    }
  }
  const float a = c.a * ctx.alpha;
  // Ambient motion fading out and in keeps its call (drawn as nothing), so
  // that the frames' calls stay the same list and only their region redraws.
  if (a <= 0.f && !ctx.ambient) return;
  Vec2 corners[4];
  ctx.Corners(Object(), corners);
  if (sprite.empty()) {
    platform::RectDraw r;
    for (int i = 0; i < 4; ++i) r.corners[i] = {corners[i].x, corners[i].y};
    r.color = ToRGBA(c, ctx.alpha);
    ctx.Draw(r);
    return;
  }
  platform::SpriteDraw d;
  d.sprite = sprite;
  if (preserveAspect && spriteAspect.x > 0 && spriteAspect.y > 0) {
    // Shrink the quad to the sprite's aspect, centred.
    const Vec2 s = Object()->Size();
    const float want = spriteAspect.x / spriteAspect.y;
    const float have = s.y > 0 ? s.x / s.y : want;
    const Vec2 mid = (corners[0] + corners[2]) * 0.5f;
    const float fx = have > want ? want / have : 1.f, fy = have > want ? 1.f : have / want;
    for (auto& p : corners) {
      const Vec2 rel = p - mid;
      // Corners are in screen space; scale along the object's own axes.
      p = mid + Vec2{rel.x * fx, rel.y * fy};
    }
  }
  for (int i = 0; i < 4; ++i) d.corners[i] = {corners[i].x, corners[i].y};
  d.color = ToRGBA(c, ctx.alpha);
  // The size of the quad on the screen: the world scale already holds the
  // object's own scale. A picture in ambient motion (a logo's slow zoom) is
  // rasterised at its size without its own scale, so its zoom is a copy of
  // one raster rather than a new raster every few frames.
  Vec2 ws = Object()->LocalToWorld().Scale();
  if (ctx.ambient) {
    const Vec3 own = Object()->LocalScale();
    if (own.x > 0 && own.y > 0) ws = {ws.x / own.x, ws.y / own.y};
  }
  const float k = ctx.GetView().PixelsPerWorld();
  const Vec2 s = Object()->Size();
  d.pixelWidth = static_cast<int>(s.x * ws.x * k + 0.5f);
  d.pixelHeight = static_cast<int>(s.y * ws.y * k + 0.5f);
  ctx.Draw(d);
}

void TextVisual::Draw(DrawContext& ctx) {
  if (text.empty()) return;
  const float a = color.a * ctx.alpha;
  if (a <= 0.f && !ctx.ambient) return;
  const platform::TextDraw d = DrawCall(ctx.GetView(), ctx.alpha);
  if (d.pixelSize >= 1.f) ctx.Draw(d);
}

platform::TextDraw TextVisual::DrawCall(const View& view, float alpha) const {
  const SceneObject* o = Object();
  const Affine m = o->LocalToWorld();
  const Vec2 mn = o->RectMin(), s = o->Size();
  const Vec2 centre = view.WorldToScreen(m.Apply(mn + s * 0.5f));
  const float k = view.PixelsPerWorld();
  const Vec2 sc = m.Scale();
  platform::TextDraw d;
  d.utf8 = text;
  d.font = font;
  d.shrinkToFit = shrinkToFit;
  d.pixelSize = fontSize * sc.y * k * access::TextScale();
  d.bold = bold;
  d.rightToLeft = rightToLeft;
  d.wrap = wrap;
  d.align = align == TextAlign::Left ? platform::TextAlign::Left
                                     : (align == TextAlign::Right ? platform::TextAlign::Right : platform::TextAlign::Center);
  d.color = ToRGBA(color, alpha);
  d.center = {centre.x, centre.y};
  d.boxWidth = s.x * sc.x * k;
  d.boxHeight = s.y * sc.y * k;
  d.rotationDeg = m.RotationDeg();
  if (access::LargeText()) FitLarger(GetScene().GetPlatform(), d);
  return d;
}

float TextVisual::MeasuredWidth(platform::Platform* machine, const platform::TextDraw& d) const {
  if (measured_ != d.utf8 || measuredPixels_ != d.pixelSize || measuredBold_ != d.bold) {
    measured_ = d.utf8;
    measuredPixels_ = d.pixelSize;
    measuredBold_ = d.bold;
    // The widest line of the text, as it is written.
    measuredWidth_ = 0;
    size_t start = 0;
    while (start <= d.utf8.size()) {
      const size_t end = std::min(d.utf8.find('\n', start), d.utf8.size());
      const std::string line = d.utf8.substr(start, end - start);
      if (!line.empty())
        measuredWidth_ = std::max(measuredWidth_, machine->MeasureText(line, d.pixelSize, d.bold).width);
      start = end + 1;
    }
  }
  return measuredWidth_;
}

void TextVisual::FitLarger(platform::Platform* machine, platform::TextDraw& d) const {
  if (!machine || d.wrap || d.boxWidth < 1 || d.boxHeight < 1) return;
  // A line no taller than its box.
  if (shrinkToFit && d.utf8.find('\n') == std::string::npos) d.pixelSize = std::min(d.pixelSize, d.boxHeight);
  const float width = MeasuredWidth(machine, d);
  if (width <= d.boxWidth) return;
  // A box that holds two lines takes the text on two; elsewhere the
  // shrink to fit keeps it inside its box.
  if (d.boxHeight >= 2.4f * d.pixelSize && d.utf8.find(' ') != std::string::npos) d.wrap = true;
}

void PushButton::PointerDown() {
  pressed_ = true;
  if (onPointerDown) onPointerDown();
}

// The flag is cleared first, so handlers already see the button released. onPointerUp runs even
// for a release outside; only the click needs inside.
void PushButton::PointerUp(bool inside) {
  pressed_ = false;
  if (onPointerUp) onPointerUp();
  if (inside) Click();
}

void PushButton::Click() {
  if (!interactable_ || !IsActiveAndEnabled()) return;
  if (onAnyClick) onAnyClick(*this);
  auto handlers = onClick_;
  for (auto& h : handlers)
    if (h) h();
}

// Stores before notifying, so a listener that calls GetInteger gets the new value. It is notified
// even when the value did not change.
void AnimParams::SetInteger(const std::string& name, int value) {
  ints_[name] = value;
  if (onChanged) onChanged(name, value);
}

int AnimParams::GetInteger(const std::string& name) const {
  auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

}  // namespace engine
