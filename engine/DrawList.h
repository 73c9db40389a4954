// The draw calls of one frame, recorded before they reach the backend, so a
// frame that would draw exactly the picture of the last one can be left out
// and the frame loop can tell whether anything on the screen changed.
//
// The comparison also gives the rectangle the differing calls cover, so a
// backend that keeps its last frame can redraw only that (a clock's label
// ticking, a glow breathing). Calls made by objects whose motion is ambient
// (SceneObject::AmbientMotion: a glow that breathes, a logo's slow zoom) are
// marked, so a frame that differs from the last only in such calls is known
// as such: the frame loop draws it at a lower rate.
#pragma once

#include <cstdint>
#include <variant>
#include <vector>

#include "platform/Platform.h"

namespace engine {

// A rectangle in window pixels; empty when its width or height is 0 or less.
struct PixelRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Empty() const { return w <= 0 || h <= 0; }
  // The smallest rectangle holding both.
  PixelRect Union(const PixelRect& o) const;
  bool Overlaps(const PixelRect& o) const;
  bool operator==(const PixelRect&) const = default;
};

class DrawList {
 public:
  // Starts a frame cleared to `clear`.
  void Begin(const platform::RGBA& clear);
  void Add(const platform::SpriteDraw& d, bool ambient = false) { Put(d, ambient); }
  void Add(const platform::TextDraw& d, bool ambient = false) { Put(d, ambient); }
  void Add(const platform::RectDraw& d, bool ambient = false) { Put(d, ambient); }
  void Clip(float x, float y, float w, float h, bool ambient = false) { Put(ClipRect{x, y, w, h}, ambient); }

  // Sends the frame to the backend.
  void Replay(platform::Platform& p) const;
  // Sends only what reaches `region` to a backend that redraws a region of
  // the frame it keeps (BeginDrawRegion).
  void ReplayRegion(platform::Platform& p, const PixelRect& region) const;
  size_t Size() const { return count_; }

  // How this frame differs from `last`.
  struct Change {
    bool any = false;          // the pictures differ
    bool ambientOnly = false;  // and only in calls of ambient motion
    // The differing calls of both frames lie in `region` (whole pixels); not
    // bounded when the frames differ in their number of calls, their kinds
    // or the clear, or a clip to the whole window changed.
    bool bounded = false;
    PixelRect region;
  };
  Change Compare(const DrawList& last) const;
  bool operator==(const DrawList& o) const { return !Compare(o).any; }

 private:
  struct ClipRect {
    float x, y, w, h;
    bool operator==(const ClipRect&) const = default;
  };
  using Item = std::variant<platform::SpriteDraw, platform::TextDraw, platform::RectDraw, ClipRect>;
  static PixelRect Bounds(const Item& item);
  // A frame's calls overwrite the last frame's of this list in place, so
  // that their strings keep their memory: a frame draws the same kinds of
  // things in much the same order, and allocates nothing.
  template <class T>
  void Put(const T& d, bool ambient) {
    if (count_ == items_.size()) {
      items_.emplace_back(d);
      ambient_.push_back(ambient);
    } else {
      if (T* same = std::get_if<T>(&items_[count_]))
        *same = d;
      else
        items_[count_].template emplace<T>(d);
      ambient_[count_] = ambient;
    }
    ++count_;
  }
  bool begun_ = false;
  platform::RGBA clear_;
  std::vector<Item> items_;      // the first count_ are this frame's
  std::vector<uint8_t> ambient_;  // beside each item: made by ambient motion
  size_t count_ = 0;
};

}  // namespace engine
