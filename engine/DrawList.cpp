/*
 * Holds a frame's draw calls in order, so that two frames can be compared call by call before
 * anything is sent. Begin starts a recording, Compare walks both lists in step and gathers the
 * area of the differing calls, and the result can be drawn whole or only where it reaches a
 * region. Both replays send nothing until Begin has been called once.
 */
#include "engine/DrawList.h"

#include <algorithm>
#include <cmath>

namespace engine {

PixelRect PixelRect::Union(const PixelRect& o) const {
  // An empty rectangle adds nothing, so a union can start from a default one without pulling the
  // result toward the origin.
  if (Empty()) return o;
  if (o.Empty()) return *this;
  const float x0 = std::min(x, o.x), y0 = std::min(y, o.y);
  const float x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
  return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that only share an edge do not overlap.
bool PixelRect::Overlaps(const PixelRect& o) const {
  return !Empty() && !o.Empty() && x < o.x + o.w && o.x < x + w && y < o.y + o.h && o.y < y + h;
}

void DrawList::Begin(const platform::RGBA& clear) {
  begun_ = true;
  clear_ = clear;
  // Only the count goes back; the old items stay, to be overwritten in place.
  count_ = 0;
}

PixelRect DrawList::Bounds(const Item& item) {
  auto corners = [](const platform::Point (&c)[4]) {
    float x0 = c[0].x, y0 = c[0].y, x1 = c[0].x, y1 = c[0].y;
    for (const platform::Point& p : c) {
      x0 = std::min(x0, p.x);
      y0 = std::min(y0, p.y);
      x1 = std::max(x1, p.x);
      y1 = std::max(y1, p.y);
    }
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
  };
  if (const auto* s = std::get_if<platform::SpriteDraw>(&item)) return corners(s->corners);
  if (const auto* r = std::get_if<platform::RectDraw>(&item)) return corners(r->corners);
  if (const auto* c = std::get_if<ClipRect>(&item)) return {c->x, c->y, c->w, c->h};
  if (const auto* t = std::get_if<platform::TextDraw>(&item)) {
    // A turned box reaches at most half its diagonal from its centre.
    const float half = t->rotationDeg == 0 ? 0 : 0.5f * std::hypot(t->boxWidth, t->boxHeight);
    const float hw = t->rotationDeg == 0 ? 0.5f * t->boxWidth : half;
    const float hh = t->rotationDeg == 0 ? 0.5f * t->boxHeight : half;
    return {t->center.x - hw, t->center.y - hh, 2 * hw, 2 * hh};
  }
  return {};
}

DrawList::Change DrawList::Compare(const DrawList& o) const {
  Change change;
  // Calls are paired by position, so lists of different length cannot be matched: the change is
  // reported as unbounded and not ambient.
  if (begun_ != o.begun_ || !(clear_ == o.clear_) || count_ != o.count_) {
    change.any = true;
    return change;
  }
  PixelRect damage;
  bool bounded = true, ambientOnly = true;
  for (size_t i = 0; i < count_; ++i) {
    if (items_[i] == o.items_[i] && ambient_[i] == o.ambient_[i]) continue;
    change.any = true;
    ambientOnly = ambientOnly && ambient_[i] && o.ambient_[i];
    // Once the area is unbounded the loop goes on only to settle whether the differing calls are
    // all ambient.
    if (!bounded) continue;
    // A clip that moves changes what is drawn under it only within itself,
    // as it was and as it is; no clip (the whole window) bounds nothing.
    const bool sameKind = items_[i].index() == o.items_[i].index();
    const auto* c = std::get_if<ClipRect>(&items_[i]);
    const auto* oc = std::get_if<ClipRect>(&o.items_[i]);
    if (!sameKind || (c && c->w <= 0) || (oc && oc->w <= 0)) {
      bounded = false;
      continue;
    }
    damage = damage.Union(Bounds(items_[i])).Union(Bounds(o.items_[i]));
  }
  if (!change.any) return change;
  change.ambientOnly = ambientOnly;
  change.bounded = bounded;
  if (bounded) {
    // Whole pixels, one more on each side for the edges' smoothing.
    const float x0 = std::floor(damage.x) - 1, y0 = std::floor(damage.y) - 1;
    const float x1 = std::ceil(damage.x + damage.w) + 1, y1 = std::ceil(damage.y + damage.h) + 1;
    change.region = {x0, y0, x1 - x0, y1 - y0};
  }
  return change;
}

namespace {

void Send(platform::Platform& p, const platform::SpriteDraw& s) { p.DrawSprite(s); }
void Send(platform::Platform& p, const platform::TextDraw& t) { p.DrawText(t); }
void Send(platform::Platform& p, const platform::RectDraw& r) { p.DrawRect(r); }

}  // namespace

void DrawList::Replay(platform::Platform& p) const {
  if (!begun_) return;
  p.BeginDraw(clear_);
  for (size_t i = 0; i < count_; ++i) {
    const Item& item = items_[i];
    if (const auto* c = std::get_if<ClipRect>(&item))
      p.SetClip(c->x, c->y, c->w, c->h);
    else
      std::visit([&p](const auto& d) {
        // The visitor is compiled for each kind in the variant, and Send has no overload for a
        // clip, so that branch must drop out at compile time.
        if constexpr (!std::is_same_v<std::decay_t<decltype(d)>, ClipRect>) Send(p, d);
      }, item);
  }
}

void DrawList::ReplayRegion(platform::Platform& p, const PixelRect& region) const {
  if (!begun_) return;
  p.BeginDrawRegion(clear_, region.x, region.y, region.w, region.h);
  for (size_t i = 0; i < count_; ++i) {
    const Item& item = items_[i];
    if (const auto* c = std::get_if<ClipRect>(&item)) {
      // Clips are sent even when they lie outside the region, because the calls after them depend
      // on the clip in force.
      p.SetClip(c->x, c->y, c->w, c->h);
      continue;
    }
    if (!Bounds(item).Overlaps(region)) continue;
    std::visit([&p](const auto& d) {
      if constexpr (!std::is_same_v<std::decay_t<decltype(d)>, ClipRect>) Send(p, d);
    }, item);
  }
}

}  // namespace engine
