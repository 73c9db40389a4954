// A slow zoom of a logo when it starts: from its scale to 105 % of it over
// 9 s, easing in and out along a sine; once.
#pragma once

#include "engine/SceneObject.h"

class LogoSlowScaleUI : public engine::Component {
 public:
  float scaleAmount = 1.05f;
  float duration = 9.f;  // game seconds

  void OnStarted() override;
  void OnDestroyed() override;
};
