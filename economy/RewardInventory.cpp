/*
 * Holds no counts itself: each getter and setter goes straight to the preference store, and
 * instance is just the way to reach them.
 */
#include "economy/RewardInventory.h"

#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"

RewardInventory* RewardInventory::instance = nullptr;

int RewardInventory::tipLightCount() const {
  return engine::Prefs().GetInt(PrefKeys::LightTip, 0);
}
void RewardInventory::tipLightCount(int count) {
  // Stored as given, with no range check.
  engine::Prefs().SetInt(PrefKeys::LightTip, count);
}
int RewardInventory::tipRemoveCount() const {
  return engine::Prefs().GetInt(PrefKeys::RemoveTip, 0);
}
void RewardInventory::tipRemoveCount(int count) {
  engine::Prefs().SetInt(PrefKeys::RemoveTip, count);
}
int RewardInventory::tipUndoCount() const {
  return engine::Prefs().GetInt(PrefKeys::UndoTip, 0);
}
void RewardInventory::tipUndoCount(int count) {
  engine::Prefs().SetInt(PrefKeys::UndoTip, count);
}

void RewardInventory::OnCreated() {
  instance = this;
}

void RewardInventory::OnDestroyed() {
  // A newer inventory may have replaced this one; destroying the older must not clear the newer's
  // pointer.
  if (instance == this) instance = nullptr;
}
