/*
 * Carries the accessibility switches between the preference store and the engine's live settings.
 * Loading copies stored values to the engine, and each setter changes the engine first and then
 * saves. Reduced motion has a third state: while its key is absent, the machine's wish decides.
 */
#include "app/store/AccessibilityPrefs.h"

#include "app/store/PrefKeys.h"
#include "engine/Accessibility.h"
#include "engine/PreferenceStore.h"
#include "platform/Platform.h"

namespace accessprefs {

using engine::Prefs;

void Load(const platform::Platform* machine) {
  engine::access::SetTileMarks(Prefs().GetInt(PrefKeys::TileMarks, 0) != 0);
  engine::access::SetLargeText(Prefs().GetInt(PrefKeys::LargeText, 0) != 0);
  const bool wish = machine && machine->PrefersReducedMotion();
  // The key's presence counts as the player's choice, so a stored 0 overrides a machine that asks
  // for less motion.
  engine::access::SetReduceMotion(Prefs().HasKey(PrefKeys::ReduceMotion) ? Prefs().GetInt(PrefKeys::ReduceMotion, 0) != 0
                                                                          : wish);
}

void FollowMachine(bool reduce) {
  // Nothing is stored here; writing the key would stop later changes of the machine from being
  // followed.
  if (!Prefs().HasKey(PrefKeys::ReduceMotion)) engine::access::SetReduceMotion(reduce);
}

namespace {
void Keep(const char* key, bool on) {
  Prefs().SetInt(key, on ? 1 : 0);
  Prefs().Save();
}
}  // namespace

void SetTileMarks(bool on) {
  engine::access::SetTileMarks(on);
  Keep(PrefKeys::TileMarks, on);
}

void SetReduceMotion(bool on) {
  engine::access::SetReduceMotion(on);
  Keep(PrefKeys::ReduceMotion, on);
}

void SetLargeText(bool on) {
  engine::access::SetLargeText(on);
  Keep(PrefKeys::LargeText, on);
}

}  // namespace accessprefs
