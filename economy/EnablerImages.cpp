/*
 * Switches two object lists on show, then recomputes the button's state from the stored coins and
 * rescue count each frame.
 */
#include "economy/EnablerImages.h"

#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/Visuals.h"

void EnablerImages::OnShown() {
  for (auto* obj : imagesToActive)
    if (obj) obj->SetActive(true);
  // Runs second, so an object in both lists ends up hidden.
  for (auto* obj : imagesToDeactive)
    if (obj) obj->SetActive(false);
}

void EnablerImages::OnFrame() {
  if (!UpdateCountButton) return;
  const auto& prefs = engine::Prefs();
  const bool canRefill =
      prefs.GetInt(PrefKeys::Coins, 0) >= REFILL_UNLOCK_COINS && prefs.GetInt(PrefKeys::RescueCount, 0) == FREE_RESCUES;
  UpdateCountButton->SetInteractable(canRefill);
}
