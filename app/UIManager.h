// The scene root: runs the start-up, is reached by every screen through
// `selfInstance`, and owns the reseed and return-from-background clocks.
#pragma once

#include "engine/SceneObject.h"

class GamePanel;

class UIManager : public engine::Component {
 public:
  static UIManager* selfInstance;

  GamePanel* gamePanel = nullptr;  // the in-game screen, wired by the scene

  // Time since the random generator was last reseeded (scaled seconds).
  float resetRandomTim = 0;
  // Remaining grace period for the return-from-background interstitial.
  float firstNgsTime = 10;

  // Reseeds the global generator; -1 seeds from a fresh identifier and the clock.
  static void UpdateRandomState(int seed);

  void OnCreated() override;
  void OnFrame() override;
  void OnAppPaused(bool paused) override;
  void OnDestroyed() override;
};
