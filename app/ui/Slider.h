// A progress bar: a fill that covers the share of its track given by the
// value between `minValue` and `maxValue`.
#pragma once

#include "engine/SceneObject.h"

namespace ui {

class Slider : public engine::Component {
 public:
  float minValue = 0;
  float maxValue = 1;
  // Stretched over the track from the left; its right edge follows the value.
  engine::SceneObject* fill = nullptr;

  float value() const { return value_; }
  // Takes `v` within the range and moves the fill's edge.
  void value(float v);

 private:
  float value_ = 0;
};

}  // namespace ui
