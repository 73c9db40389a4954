// A scene utility for a control: removes the scene object it points at.
// Not for the board's tiles, which the board keeps and pools itself.
#pragma once

#include "engine/SceneObject.h"

class DotRemoval : public engine::Component {
 public:
  engine::SceneObject* dotToRemove = nullptr;

  // Destroys `dotToRemove`, if any, and forgets it, so a second press does
  // nothing.
  void RemoveDot();
};
