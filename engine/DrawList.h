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
  void Add(const platform::SpriteDraw& d) { items_.emplace_back(d); }
  void Add(const platform::TextDraw& d) { items_.emplace_back(d); }
  void Add(const platform::RectDraw& d) { items_.emplace_back(d); }
  void Clip(float x, float y, float w, float h) { items_.emplace_back(ClipRect{x, y, w, h}); }

  // Sends the frame to the backend.
  void Replay(platform::Platform& p) const;
  size_t Size() const { return items_.size(); }

  bool operator==(const DrawList&) const = default;

 private:
  struct ClipRect {
    float x, y, w, h;
    bool operator==(const ClipRect&) const = default;
  };
  bool begun_ = false;
  platform::RGBA clear_;
  std::vector<std::variant<platform::SpriteDraw, platform::TextDraw, platform::RectDraw, ClipRect>> items_;
};

}  // namespace engine
