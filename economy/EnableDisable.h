// Picks one of two objects by the player's level: from level 2 on the first,
// below it the second. Bound to a control of its screen; it only ever
// activates, so whatever was shown before stays shown.
#pragma once

#include <array>

#include "engine/SceneObject.h"

class EnableDisable : public engine::Component {
 public:
  std::array<engine::SceneObject*, 2> objectToEnable{};

  void EnableDisableObject();
};
