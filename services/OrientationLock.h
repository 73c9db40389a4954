// Keeps the game in portrait: locks it when created and again whenever the
// app regains focus or comes back from the background.
#pragma once

#include "engine/SceneObject.h"

class OrientationLock : public engine::Component {
 public:
  void OnCreated() override;
  void OnAppFocus(bool focused) override;
  void OnAppPaused(bool paused) override;
  void LockPortrait();
};
