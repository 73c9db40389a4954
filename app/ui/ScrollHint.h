// A hint that a list scrolls ("Drag the list to see more"), shown only while
// the list's content is taller than its window, so it never asks for a drag
// that would move nothing.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class ScrollView;
}

namespace ui {

class ScrollHint : public engine::Component {
 public:
  engine::ScrollView* scroll = nullptr;
  engine::SceneObject* hint = nullptr;
  // Content at least this much taller than the window (layout units) counts.
  static constexpr float kSlack = 1.f;

  void OnShown() override { Follow(); }
  void OnFrame() override { Follow(); }

 private:
  void Follow();
};

}  // namespace ui
