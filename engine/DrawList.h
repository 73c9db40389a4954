// The draw calls of one frame, recorded before they reach the backend, so a
// frame that would draw exactly the picture of the last one can be left out
// and the frame loop can tell whether anything on the screen changed.
#pragma once

#include <variant>
#include <vector>

#include "platform/Platform.h"

namespace engine {

class DrawList {
 public:
  // Starts a frame cleared to `clear`.
  void Begin(const platform::RGBA& clear);
  void Add(const platform::SpriteDraw& d) { Put(d); }
  void Add(const platform::TextDraw& d) { Put(d); }
  void Add(const platform::RectDraw& d) { Put(d); }
  void Clip(float x, float y, float w, float h) { Put(ClipRect{x, y, w, h}); }

  // Sends the frame to the backend.
  void Replay(platform::Platform& p) const;
  size_t Size() const { return count_; }

  bool operator==(const DrawList& o) const;

 private:
  struct ClipRect {
    float x, y, w, h;
    bool operator==(const ClipRect&) const = default;
  };
  using Item = std::variant<platform::SpriteDraw, platform::TextDraw, platform::RectDraw, ClipRect>;
  // A frame's calls overwrite the last frame's of this list in place, so
  // that their strings keep their memory: a frame draws the same kinds of
  // things in much the same order, and allocates nothing.
  template <class T>
  void Put(const T& d) {
    if (count_ == items_.size()) {
      items_.emplace_back(d);
    } else if (T* same = std::get_if<T>(&items_[count_])) {
      *same = d;
    } else {
      items_[count_].template emplace<T>(d);
    }
    ++count_;
  }
  bool begun_ = false;
  platform::RGBA clear_;
  std::vector<Item> items_;  // the first count_ are this frame's
  size_t count_ = 0;
};

}  // namespace engine
