/*
 * Answers from the probe when one is set, otherwise from the running scene's platform as an
 * already completed result.
 */
#include "services/Connectivity.h"

#include <utility>

#include "engine/Scene.h"
#include "platform/Platform.h"

namespace connectivity {

namespace {

Probe& CurrentProbe() {
  static Probe p;
  return p;
}

bool PlatformSaysOnline() {
  engine::Scene* scene = engine::Scene::Current();
  platform::Platform* machine = scene ? scene->GetPlatform() : nullptr;
  // With no scene or no platform the answer is offline.
  return machine && machine->NetworkReachable();
}

}  // namespace

void SetProbe(Probe probe) { CurrentProbe() = std::move(probe); }

sdk::PendingPtr<bool> Check() {
  if (CurrentProbe()) return CurrentProbe()();
  return sdk::Completed(PlatformSaysOnline());
}

}  // namespace connectivity
