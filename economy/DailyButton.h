// A button that can be pressed once in 24 hours: shown, it takes presses
// unless the last one ("LastClickTime", local time "yyyy-MM-dd HH:mm:ss")
// is less than 24 hours ago. A stamp that does not read counts as none.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class PushButton;
}

class DailyButton : public engine::Component {
 public:
  static constexpr double kLockHours = 24.0;

  engine::PushButton* myButton = nullptr;  // unset: the button on this object

  void OnCreated() override;
  void OnShown() override;
  // Remembers the press and locks the button.
  void OnButtonClick();
  // Whether the last press is less than 24 hours ago.
  static bool Locked();
};
