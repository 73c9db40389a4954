// Shows the player's chosen avatar on an image (the home menu's profile
// button), or its own picture until one is chosen.
#pragma once

#include <string>
#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class ImageVisual;
}

class AvatarBadge : public engine::Component {
 public:
  engine::ImageVisual* image = nullptr;
  std::vector<std::string> avatars;  // the pictures, in index order
  engine::SceneObject* fallback = nullptr;  // shown while no avatar is chosen
  void OnFrame() override;
};
