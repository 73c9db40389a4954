/*
 * All three hooks end in `LockPortrait`, which looks the platform up at each call and does nothing
 * without one.
 */
#include "services/OrientationLock.h"

#include "engine/Scene.h"
#include "platform/Platform.h"

void OrientationLock::OnCreated() { LockPortrait(); }

void OrientationLock::OnAppFocus(bool focused) {
  if (focused) LockPortrait();
}

void OrientationLock::OnAppPaused(bool paused) {
  if (!paused) LockPortrait();
}

void OrientationLock::LockPortrait() {
  if (platform::Platform* machine = GetScene().GetPlatform()) machine->LockPortrait();
}
