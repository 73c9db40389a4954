// The level-up panel's decline button: it pays 5 coins, once each time the
// panel opens, and 2 s later closes the panel and, from level 5 on for a
// player who has not rated yet, brings up the rate-us prompt. The handler
// sits on the panel's object.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class SoundSource;
}

class LevelUpHandler : public engine::Component {
 public:
  static constexpr int kNoThanksCoins = 5;

  engine::SceneObject* levelUpPanel = nullptr;  // unset: this object
  engine::SceneObject* rateUsPrompt = nullptr;  // may be unset
  engine::SceneObject* collectFrom = nullptr;   // where the gems fly from (unset: this object)
  engine::SoundSource* clickSound = nullptr;    // may be unset
  int levelUpThreshold = 5;
  float NoThanksDelay = 2.f;  // game seconds

  void OnCreated() override;
  // A new opening: the decline pays again.
  void OnShown() override;
  void OnNoThanksPressed();

 private:
  void CloseAndMaybeRate();
  bool paid_ = false;
};
