// Asks the consent service, when the game starts, for the player's consent
// status and has it show its form where the player must answer one. Errors
// of either step are logged; the game goes on without the form.
//
// The service calls back on its own thread; both answers are handed to the
// frame loop before anything acts on them.
#pragma once

#include <memory>

#include "engine/SceneObject.h"

class AdsConsent : public engine::Component {
 public:
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// A start-up component for the tracking prompt of platforms that have one;
// ours have none, so neither its start nor FuncAppTracking does anything.
class AppTracking : public engine::Component {
 public:
  void FuncAppTracking() {}
};
