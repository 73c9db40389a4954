// Today's date on the daily screen: the day of the month as a plain number
// and the month abbreviated in the culture the machine formats dates in.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

class DateDisplay : public engine::Component {
 public:
  engine::TextVisual* dayText = nullptr;
  engine::TextVisual* monthText = nullptr;

  void OnStarted() override;
};
