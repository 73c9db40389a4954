// The loading screen that opens the app: a phone or tablet background by
// the screen's size, four glow pulses, the one-time first-launch bonus of
// power-ups, and after 4.5 s the swap to the next screen.
#pragma once

#include <vector>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "platform/Platform.h"

namespace engine {
class ImageVisual;
}

class LoadingScreen : public engine::Component {
 public:
  static constexpr float kSwapDelay = 4.5f;  // game seconds
  static constexpr double kTabletDiagonalInches = 6.5;
  static constexpr int kPulses = 4;
  static constexpr float kPulseHalf = 0.5f;  // seconds of each fade
  // The first-launch bonus.
  static constexpr int kBonusHints = 3, kBonusHammers = 2, kBonusUndos = 3;

  std::vector<engine::SceneObject*> bkgImgs;      // [0] phone, [1] tablet
  engine::SceneObject* ObjectToActive = nullptr;   // shown at the swap; may be unset
  engine::SceneObject* ObjectToDeactive = nullptr; // hidden at the swap; may be unset
  engine::ImageVisual* glowImage = nullptr;        // pulses; may be unset

  // Whether a screen of this size counts as a tablet: a diagonal of 6.5
  // inches or more, measured at 160 dpi when the screen reports none.
  static bool IsTablet(const platform::ScreenMetrics& screen);
  // The first-launch bonus: hint + 3, hammer + 2, undo + 3 once per install
  // ("FirstTimeRewardGiven", which the settings reset keeps).
  static void GiveFirstTimeReward();

  // Bound to a control: the swap again, 4.5 s from now.
  void ActiveObject();

  void OnStarted() override;

 private:
  engine::Routine SwapAfter(float seconds);
  engine::Routine GlowPulses();
};
