/*
 * Takes an update client from the app store when the component starts and runs a short chain of
 * routines on it: the check, then the update flow, then at most one flexible attempt. The routines
 * share `appUpdateManager` and use it unchecked, so `OnStarted` has to fill it first. Each store
 * call hands back an answer that is polled through `engine::Until`, and its value is read only
 * once it is ready.
 */
#include "services/InAppUpdateManager.h"

#include <string>

#include "engine/Log.h"

using engine::Log;

void InAppUpdateManager::OnStarted() {
  sdk::AppStore* store = sdk::AppStore::Current();
  appUpdateManager = store ? store->CreateUpdateClient() : nullptr;
  if (!appUpdateManager) {
    Log::Warning("InAppUpdate: there is no app store in this build");
    return;
  }
  // Reached only with a client in hand; without a store the check never starts.
  StartRoutine(CheckForUpdate());
  Log::Info("InAppUpdate: the update manager has started.");
}

engine::Routine InAppUpdateManager::CheckForUpdate() {
  Log::Info("InAppUpdate: Checking for update...");
  auto answer = appUpdateManager->GetUpdateInfo();
  auto answered = engine::Until([answer] { return answer->Ready(); });
  co_await answered;
  if (answer->value.error != sdk::StoreError::None) {
    Log::Warning(std::string("InAppUpdate: CheckForUpdate failed: ") + sdk::StoreErrorName(answer->value.error));
    co_return;
  }
  const sdk::UpdateInfo info = answer->value.info;
  Log::Info(std::string("InAppUpdate: Update check success. Availability = ") +
            sdk::UpdateAvailabilityName(info.availability));
  // An update already in progress takes the same immediate flow as a new one; every other
  // availability ends the check.
  if (info.availability == sdk::UpdateAvailability::Available) {
    Log::Info("InAppUpdate: Update available, starting immediate update...");
    co_await StartUpdateFlow(info, sdk::UpdateOptions::Immediate());
  } else if (info.availability == sdk::UpdateAvailability::InProgress) {
    Log::Info("InAppUpdate: Resuming developer-triggered update...");
    co_await StartUpdateFlow(info, sdk::UpdateOptions::Immediate());
  } else {
    Log::Info("InAppUpdate: No update available.");
  }
}

// `info` and `options` come by value because the routine suspends: its frame then holds its own
// copies, still there for the fallback after the wait.
engine::Routine InAppUpdateManager::StartUpdateFlow(sdk::UpdateInfo info, sdk::UpdateOptions options) {
  Log::Info("InAppUpdate: Launching update flow...");
  auto started = appUpdateManager->StartUpdate(info, options);
  auto startedAnswered = engine::Until([started] { return started->Ready(); });
  co_await startedAnswered;
  if (started->value == sdk::StoreError::None) {
    Log::Info("InAppUpdate: Update flow started successfully.");
    co_return;
  }
  Log::Warning(std::string("InAppUpdate: StartUpdate failed: ") + sdk::StoreErrorName(started->value));
  // Only a refused immediate update falls back, and the fallback is a routine that has none of its
  // own, so one check makes at most two `StartUpdate` calls.
  if (options.kind == sdk::UpdateKind::Immediate) {
    Log::Info("InAppUpdate: Trying flexible update as fallback...");
    co_await StartFlexibleUpdate(info, sdk::UpdateOptions::Flexible());
  }
}

engine::Routine InAppUpdateManager::StartFlexibleUpdate(sdk::UpdateInfo info, sdk::UpdateOptions options) {
  auto started = appUpdateManager->StartUpdate(info, options);
  auto startedAnswered = engine::Until([started] { return started->Ready(); });
  co_await startedAnswered;
  if (started->value != sdk::StoreError::None)
    Log::Warning(std::string("InAppUpdate: Flexible update failed: ") + sdk::StoreErrorName(started->value));
  else
    Log::Info("InAppUpdate: Flexible update started. User will be notified when download is complete.");
}
