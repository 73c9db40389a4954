#include "ads/KelmarAdsInstance.h"

#include "ads/AdsInitializer.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "platform/Platform.h"

bool KelmarAdsInstance::alreadyCreate = false;

void KelmarAdsInstance::AdsCallback(int type, const std::string& msg) {
  mCallBack(type, msg);
}

bool KelmarAdsInstance::ShowNGS(bool isForce) {
  const int64_t since = engine::WallClock::UnixSeconds() - ngsTim;
  --ngsCount;
  if (since < adData.minNgsTim) return false;
  if (!isForce && since < adData.ngsTim && ngsCount > 0) return false;
  ResetNgsCount();
  // An approval shows the interstitial, when one is ready.
  if (AdsInitializer* ads = AdsInitializer::Instance) ads->ShowInterstitial();
  return true;
}

void KelmarAdsInstance::ResetNgsCount() {
  ngsTim = engine::WallClock::UnixSeconds();
  ngsCount = adData.ngsCount;
}

void KelmarAdsInstance::OnCreated() {
  if (alreadyCreate) {
    // The first instance keeps the gate; this copy never runs.
    duplicate_ = true;
    SetEnabled(false);
    Object()->Destroy();
    return;
  }
  alreadyCreate = true;
  ngsTim = engine::WallClock::UnixSeconds();
}

void KelmarAdsInstance::OnStarted() {
  if (onIos) {
    ngsCount = 3;
  } else {
    adData.isReview = true;
    ngsCount = 2;
  }
}

void KelmarAdsInstance::OnFrame() {
  // Offline the countdown pauses where it is.
  const platform::Platform* machine = GetScene().GetPlatform();
  if (!machine || !machine->NetworkReachable()) return;
  checkTime -= GetScene().Clock().unscaledDeltaTime;
  if (checkTime <= 0 && !busyAdCheck) {
    const std::string answer = invokeAds(kAdConfigCommand, kAdConfigKey);
    AdData fresh;
    // A broken text keeps the configuration in force; the next request may
    // bring a good one.
    if (!answer.empty() && fresh.FromJson(answer)) {
      adData = fresh;
      busyAdCheck = true;
    }
  }
  if (checkTime <= 0) checkTime = kAdConfigPollSeconds;
}

void KelmarAdsInstance::OnDestroyed() {
  if (!duplicate_) alreadyCreate = false;
}
