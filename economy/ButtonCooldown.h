// Gives a button a click cooldown that survives a restart: pressed, the
// button rests for `cooldownDuration` seconds; the deadline is stored under
// "Cooldown_" and the name of the button's object, on the wall clock.
#pragma once

#include <cstdint>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class PushButton;
}

class ButtonCooldown : public engine::Component {
 public:
  float cooldownDuration = 300;  // seconds
  engine::PushButton* targetButton = nullptr;  // the button on this object, found at creation
  std::string cooldownKey;                      // "Cooldown_" + the object's name

  void OnCreated() override;
  // Takes up a cooldown still running (hiding stops its routine).
  void OnShown() override;
  void OnClick();
  // Seconds the button still rests; 0 when it takes presses.
  int64_t Left() const;

 private:
  engine::Routine Cooldown();
  engine::RoutineHandle running_;
};
