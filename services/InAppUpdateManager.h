// Checks once a start whether the app store offers a newer version and, if
// it does, starts the store's immediate update, falling back to a flexible
// (background) one when the immediate one cannot start. Every step is
// logged; a failure ends the sequence and the game goes on.
#pragma once

#include <memory>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "sdk/AppStore.h"

class InAppUpdateManager : public engine::Component {
 public:
  std::unique_ptr<sdk::AppUpdateClient> appUpdateManager;

  void OnStarted() override;

  engine::Routine CheckForUpdate();
  engine::Routine StartUpdateFlow(sdk::UpdateInfo info, sdk::UpdateOptions options);
  engine::Routine StartFlexibleUpdate(sdk::UpdateInfo info, sdk::UpdateOptions options);
};
