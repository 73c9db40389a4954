// Turns the mouse, or the first finger on a touch screen, into begin, move
// and finish events for the board.
#pragma once

#include <functional>

#include "engine/Math.h"
#include "engine/SceneObject.h"

enum class TouchBaseType { TouchBegan = 0, TouchMove = 1, TouchFinished = 2 };

using OnTouched = std::function<void(int index, TouchBaseType touchType, engine::Vec3 touchPos)>;

class TouchBase : public engine::Component {
 public:
  OnTouched onTouched;
  bool touchStarted = false;

  void RegistTouchFunc(OnTouched callFunc) { onTouched = std::move(callFunc); }
  // Reads the input once and raises at most one event.
  void InvokeUpdate(float timDelta);
};
