// Greys out buttons that need the network while the game is offline: every
// 3 s (game time) it asks whether the game is online, makes each monitored
// button take presses or not, and shows its "NoConnectionIcon" child, when
// it has one, only while offline. The checks run while the screen shows and
// begin anew each time it shows.
#pragma once

#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

class CheckInternetConnection : public engine::Component {
 public:
  static constexpr float kCheckSeconds = 3.0f;
  static constexpr const char* kNoConnectionIcon = "NoConnectionIcon";

  std::vector<engine::SceneObject*> buttonsToMonitor;  // entries may be null

  void OnShown() override;
  // The answer of the last check (true before the first).
  bool Online() const { return online_; }

 private:
  engine::Routine Watch();
  void Apply(bool online);
  bool online_ = true;
};
