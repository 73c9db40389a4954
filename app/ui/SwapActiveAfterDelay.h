// Each time it shows, waits `delayInSeconds` of game time, then shows
// `targetToEnable` and hides its own object.
#pragma once

#include "engine/Routine.h"
#include "engine/SceneObject.h"

class SwapActiveAfterDelay : public engine::Component {
 public:
  engine::SceneObject* targetToEnable = nullptr;  // may be unset
  float delayInSeconds = 300.f;

  void OnShown() override;

 private:
  engine::Routine Swap();
};
