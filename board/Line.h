// One link segment of the chain: a bar from its tile to the next tile of the
// chain, or to the finger.
#pragma once

#include <vector>

#include "board/Widget.h"
#include "engine/Visuals.h"

class Line : public Widget {
 public:
  engine::SceneObject* baseLineTran = nullptr;  // the drawn bar
  engine::ImageVisual* baseLineImg = nullptr;
  std::vector<engine::SceneObject*> linkDots;  // one or two tile layout rectangles
  engine::Vec2 targetPos{0, 0};
  int numberLevel = 0;

  void UpdateNumLevel(int newNumLevel);
  void InvokeUpdate(float tim) override;
  void Clear(bool isRemove) override;
};
