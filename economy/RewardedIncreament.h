// The balance in its short form ("1.5K"), refreshed every frame, and the
// grant of the daily marker "SelectedDailyReward" (777 once the last day of
// the daily cycle has been claimed). The grant is meant for the end of a
// rewarded video, never for a control that can be pressed again and again.
#pragma once

#include <cstdint>
#include <string>

#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

class RewardedIncreament : public engine::Component {
 public:
  engine::TextVisual* DiamondUIText = nullptr;

  // Below 1000 the plain number; from 1000 the thousands, from a million the
  // millions, then billions and trillions, with at most one decimal (no
  // trailing zero) and "K", "M", "B" or "T": 1500 -> 1.5K, 2000 -> 2K.
  static std::string ShortBalance(int64_t coins);

  // The label follows every change of the balance as it is made, and is
  // refreshed when shown and every frame as well.
  void OnCreated() override;
  void OnShown() override;
  void OnFrame() override;
  void OnDestroyed() override;
  // "Coins" + "SelectedDailyReward", flushed; the gems fly from `from`
  // (unset: this object).
  void RewardedUpdate(const engine::SceneObject* from = nullptr);

 private:
  void Show(int coins);
  int balanceHandler_ = 0;
};
