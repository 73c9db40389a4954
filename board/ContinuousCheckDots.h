// A scene utility: shows an object while one of the children of a watched
// object carries the label "64" (the first text label in it or below it),
// and hides it otherwise. The scene sets what is watched and what is shown.
#pragma once

#include "engine/SceneObject.h"

class ContinuousCheckDots : public engine::Component {
 public:
  engine::SceneObject* parentObject = nullptr;
  engine::SceneObject* objectToActivate = nullptr;

  void OnFrame() override;

 private:
  bool found_ = false;  // a 64 was there last frame
};
