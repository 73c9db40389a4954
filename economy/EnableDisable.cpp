/*
 * Reads the stored level, taken as 1 when absent, and activates the matching object; an empty slot
 * activates nothing, without falling back to the other.
 */
#include "economy/EnableDisable.h"

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

void EnableDisable::EnableDisableObject() {
  if (engine::Prefs().GetInt(PrefKeys::PlayerLevel, 1) >= 2) {
    if (objectToEnable[0]) objectToEnable[0]->SetActive(true);
    engine::Log::Info("Inside EnableDisableObject");
  } else if (objectToEnable[1]) {
    objectToEnable[1]->SetActive(true);
  }
}
