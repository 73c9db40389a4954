// Lays the active children of its object out from the top down, each at its
// own height with `spacing` between them, and makes the object as tall as
// they are (a scroll view's content grows with its rows).
#pragma once

#include "engine/SceneObject.h"

namespace ui {

class VerticalStack : public engine::Component {
 public:
  float spacing = 0;
  float padding = 0;  // above the first child and below the last
  void Arrange();
  void OnFrame() override { Arrange(); }
};

}  // namespace ui
