// The leaderboard screen: a popup with the board's rows (LeaderboardDisplay
// on the same object), opened from the home menu and the result screen.
#pragma once

#include "app/screens/ScreenPopup.h"

class LeaderboardDisplay;

class LeaderboardPanel : public ScreenPopup {
 public:
  LeaderboardDisplay* display = nullptr;
  engine::SceneObject* firstTimePopup = nullptr;
  // Bound to the first-time popup's button.
  void OnFirstTimeOk();
};
