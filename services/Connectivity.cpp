#include "services/Connectivity.h"

#include <memory>

#include "engine/Scene.h"
#include "platform/Platform.h"
#include "sdk/WebRequests.h"

namespace connectivity {

namespace {

Probe& CurrentProbe() {
  static Probe p;
  return p;
}

bool PlatformSaysOnline() {
  engine::Scene* scene = engine::Scene::Current();
  platform::Platform* machine = scene ? scene->GetPlatform() : nullptr;
  return machine && machine->NetworkReachable();
}

}  // namespace

void SetProbe(Probe probe) { CurrentProbe() = std::move(probe); }

sdk::PendingPtr<bool> Check() {
  if (CurrentProbe()) return CurrentProbe()();
  return sdk::Completed(PlatformSaysOnline());
}

Probe HealthProbe(std::string url) {
  return [url = std::move(url)] {
    if (!PlatformSaysOnline()) return sdk::Completed(false);
    auto online = std::make_shared<sdk::Pending<bool>>();
    sdk::WebRequest request;
    request.url = url;
    sdk::SendWebRequest(request, [online](const platform::HttpResponse& r) { online->Complete(sdk::Succeeded(r)); });
    return online;
  };
}

}  // namespace connectivity
