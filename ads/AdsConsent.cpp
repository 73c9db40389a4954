/*
 * At start two steps run in order: the consent information update and, if it succeeded, the form.
 * Each answer goes through onFrame, which posts it to the scene's hand-over and drops it once this
 * component has been destroyed.
 */
#include "ads/AdsConsent.h"

#include "engine/Log.h"
#include "engine/Scene.h"
#include "sdk/ConsentService.h"

void AdsConsent::OnStarted() {
  sdk::ConsentService* consent = sdk::ConsentService::Current();
  if (!consent) {
    engine::Log::Warning("There is no consent service: no ads are requested in this run.");
    return;
  }
  engine::HandOver* handOver = &GetScene().Handover();
  std::weak_ptr<bool> alive = alive_;
  auto onFrame = [handOver, alive](std::function<void()> work) {
    handOver->Post([alive, work = std::move(work)] {
      if (alive.lock()) work();
    });
  };
  consent->RequestInfoUpdate([onFrame](const std::optional<std::string>& error) {
    onFrame([onFrame, error] {
      if (error) {
        engine::Log::Error("Consent information update failed: " + *error);
        return;
      }
      // The service is looked up afresh, since this step runs from the hand-over after OnStarted
      // has returned.
      sdk::ConsentService* service = sdk::ConsentService::Current();
      if (!service) return;
      service->LoadAndShowFormIfRequired([onFrame](const std::optional<std::string>& formError) {
        onFrame([formError] {
          if (formError) engine::Log::Error("Consent form failed: " + *formError);
        });
      });
    });
  });
}

void AdsConsent::OnDestroyed() {
  alive_.reset();
}
