// Shows one set of objects and hides another whenever its screen appears,
// and keeps the rescue-refill button clickable only while it can pay off:
// all free rescues used up and at least REFILL_UNLOCK_COINS coins. The
// refill itself costs less than that; the higher bar is deliberate.
#pragma once

#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class PushButton;
}

class EnablerImages : public engine::Component {
 public:
  static constexpr int REFILL_UNLOCK_COINS = 1000;
  static constexpr int FREE_RESCUES = 5;

  std::vector<engine::SceneObject*> imagesToActive;    // activated on show, in order
  std::vector<engine::SceneObject*> imagesToDeactive;  // deactivated on show, in order
  engine::PushButton* UpdateCountButton = nullptr;     // the refill button; may be unset

  void OnShown() override;
  void OnFrame() override;
};
