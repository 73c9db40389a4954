// A lock overlay that follows a button: `ImageObject` is shown exactly while
// the watched button is not interactable, updated every frame.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class PushButton;
}

class EnablerButton : public engine::Component {
 public:
  engine::SceneObject* ImageObject = nullptr;  // the overlay; may be unset
  engine::PushButton* button = nullptr;        // watched; unset means the button on this object

  void OnFrame() override;
};
