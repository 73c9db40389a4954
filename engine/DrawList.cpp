#include "engine/DrawList.h"

namespace engine {

void DrawList::Begin(const platform::RGBA& clear) {
  begun_ = true;
  clear_ = clear;
  count_ = 0;
}

bool DrawList::operator==(const DrawList& o) const {
  if (begun_ != o.begun_ || !(clear_ == o.clear_) || count_ != o.count_) return false;
  for (size_t i = 0; i < count_; ++i)
    if (!(items_[i] == o.items_[i])) return false;
  return true;
}

void DrawList::Replay(platform::Platform& p) const {
  if (!begun_) return;
  p.BeginDraw(clear_);
  for (size_t i = 0; i < count_; ++i) {
    const Item& item = items_[i];
    if (const auto* s = std::get_if<platform::SpriteDraw>(&item))
      p.DrawSprite(*s);
    else if (const auto* t = std::get_if<platform::TextDraw>(&item))
      p.DrawText(*t);
    else if (const auto* r = std::get_if<platform::RectDraw>(&item))
      p.DrawRect(*r);
    else if (const auto* c = std::get_if<ClipRect>(&item))
      p.SetClip(c->x, c->y, c->w, c->h);
  }
}

}  // namespace engine
