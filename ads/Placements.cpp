/*
 * Decides when screens ask the ads wrapper for an interstitial, banner or rewarded video, and pays
 * out the coins a watched video earns. Requests go through AdsInitializer::Instance, which is
 * looked up afresh at each use because it may be null. Interstitials come from a shuffled
 * show-or-skip pattern or from a per-frame idle timer. Banner screens share one static pointer to
 * the screen that last showed the banner, so a screen closing on top can restore it. Rewards come
 * back later through callbacks, which hold a weak token to tell whether their component still
 * exists.
 */
#include "ads/Placements.h"

#include <utility>

#include "ads/AdsInitializer.h"
#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

using engine::Prefs;

namespace {

constexpr const char* kNotReady = "AdsInitializer not ready";

void SetActive(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

}  // namespace

// ---------------------------------------------------------- Interstitial ---

void Interstitial::OnStarted() {
  if (showOnStart) ShowInterstitial();
}

void Interstitial::ShowInterstitial() {
  if (AdsInitializer* ads = AdsInitializer::Instance)
    ads->ShowInterstitial();
  else
    engine::Log::Warning(kNotReady);
}

void Interstitial::ShowInterstitialRandom() {
  if (NextEntry()) ShowInterstitial();
}

void Interstitial::Shuffle() {
  const int n = static_cast<int>(pattern.size());
  // Each slot swaps with a draw from itself to the end, so the order changes but the number of 1s
  // stays the same. The draw is used as an index and must stay below n.
  for (int i = 0; i < n; ++i) std::swap(pattern[static_cast<size_t>(i)], pattern[static_cast<size_t>(engine::Random::Range(i, n))]);
}

bool Interstitial::NextEntry() {
  if (pattern.empty()) return false;
  const bool reshuffles = pattern.size() >= 2 && shuffleEachLoop;
  // An index set out of range by hand starts the pattern over.
  if (patternIndex < 0 || patternIndex >= static_cast<int>(pattern.size())) patternIndex = 0;
  // Index 0 also covers the very first call, so the order the pattern was set up with is shuffled
  // before any entry is used.
  if (patternIndex == 0 && reshuffles) Shuffle();
  // Read before the index moves on: the wrap below may shuffle, and this slot could then hold
  // another entry.
  const int entry = pattern[static_cast<size_t>(patternIndex)];
  ++patternIndex;
  if (patternIndex >= static_cast<int>(pattern.size())) {
    patternIndex = 0;
    if (reshuffles) Shuffle();
  }
  return entry == 1;
}

// ------------------------------------------------------------ AdOnReturn ---

void AdOnReturn::OnCreated() {
  // Invoke finds these by name, so the strings must match the ones used in OnFrame and ShowAd.
  RegisterInvokable("ShowAd", [this] { ShowAd(); });
  RegisterInvokable("HideAdNotice", [this] { HideAdNotice(); });
}

void AdOnReturn::ResetIdle() {
  idleTimer = 0;
  adTriggered = false;
}

bool AdOnReturn::IsUserInteracting() const {
  const engine::InputState& input = GetScene().Input();
  // A press of the keys or a pad that play the game counts too: a pad has
  // no key to hold.
  return input.PointerHeld() || input.TouchCount() > 0 || input.AnyKeyHeld() || !input.Keys().empty();
}

void AdOnReturn::OnFrame() {
  // Input restarts only the idle count; a ShowAd already scheduled by the notice still runs.
  if (IsUserInteracting()) {
    idleTimer = 0;
    return;
  }
  idleTimer += GetScene().Clock().deltaTime;
  // The flag blocks a second attempt while the notice is up, as the timer keeps growing. With the
  // defaults the notice appears after 5 idle seconds, the ad is requested 2 seconds later and the
  // notice goes 1 second after that.
  if (idleTimer < idleThreshold || adTriggered) return;
  adTriggered = true;
  // The notice announces only an ad that can show; otherwise the attempt
  // comes again on the next idle frame.
  if (Prefs().GetInt(PrefKeys::PlayerLevel, 1) <= 0 || !AdsInitializer::Instance ||
      !AdsInitializer::Instance->InterstitialMayShow()) {
    adTriggered = false;
    return;
  }
  if (adNotice) {
    adNotice->SetActive(true);
    Invoke("ShowAd", kNoticeSeconds);
  } else {
    ShowAd();
  }
}

void AdOnReturn::ShowAd() {
  if (AdsInitializer* ads = AdsInitializer::Instance) ads->ShowInterstitial();
  if (adNotice) Invoke("HideAdNotice", kNoticeAfterAdSeconds);
  ResetIdle();
}

void AdOnReturn::HideAdNotice() {
  SetActive(adNotice, false);
}

// ------------------------------------------------------------- BannerAds ---

void BannerAds::ForceHideBanner() {
  if (AdsInitializer* ads = AdsInitializer::Instance) ads->HideBanner();
  // Clears only this screen's flag. The screen underneath keeps its own, which OnHidden checks
  // before bringing the banner back.
  bannerShownByThisScreen = false;
}

void BannerAds::OnStarted() {
  if (permanentHide) ForceHideBanner();
}

void BannerAds::OnShown() {
  if (permanentHide) {
    ForceHideBanner();
    return;
  }
  if (!showBanner) return;
  AdsInitializer* ads = AdsInitializer::Instance;
  if (!ads) {
    engine::Log::Warning(kNotReady);
    return;
  }
  ads->LoadBanner();
  ads->ShowBanner();
  bannerShownByThisScreen = true;
  shownBy_ = this;
}

void BannerAds::OnHidden() {
  if (permanentHide) {
    // Going, a screen that never has a banner gives it back to the screen
    // still showing under it that had shown it (the game under the
    // settings), so that one looks as it did before.
    if (BannerAds* under = shownBy_; under && under->bannerShownByThisScreen && under->IsActiveAndEnabled())
      if (AdsInitializer* ads = AdsInitializer::Instance) ads->ShowBanner();
    return;
  }
  // A screen takes down only a banner it put up itself.
  if (!hideBanner || !bannerShownByThisScreen) return;
  if (AdsInitializer* ads = AdsInitializer::Instance) ads->HideBanner();
  bannerShownByThisScreen = false;
  if (shownBy_ == this) shownBy_ = nullptr;
}

void BannerAds::OnDestroyed() {
  // The static pointer outlives the component and would dangle if it still named this one.
  if (shownBy_ == this) shownBy_ = nullptr;
}

// ----------------------------------------------------------- RewardedAds ---

void RewardedAds::OnStarted() {
  HideNoAdsUI();
}

void RewardedAds::ShowNoAdsUI() {
  SetActive(noAdsAvailableUI, true);
}

void RewardedAds::HideNoAdsUI() {
  SetActive(noAdsAvailableUI, false);
}

void RewardedAds::ShowRewardedAd(int rewardValue) {
  AdsInitializer* ads = AdsInitializer::Instance;
  if (!ads) {
    ShowNoAdsUI();
    engine::Log::Warning(kNotReady);
    return;
  }
  // The wrapper hands the reward to the frame loop: the grant below never
  // runs beside another write of "Coins".
  ads->ShowRewarded([this, rewardValue, alive = std::weak_ptr<bool>(alive_)] {
    // OnDestroyed drops the token, so a late reward fails this check before touching the
    // component.
    if (alive.lock()) GiveReward(rewardValue);
  });
}

void RewardedAds::GiveReward(int value) {
  int grant = value;
  if (value <= 0) {
    // Doubled in 64 bits, since twice a large int may not fit an int. A stored 50 grants 100; an
    // unset key grants 0.
    grant = IntKey::Add(0, 2 * static_cast<int64_t>(Prefs().GetInt(PrefKeys::SelectedDailyReward, 0)));
    engine::Log::Info("Daily reward x2 granted: " + std::to_string(grant));
  } else {
    engine::Log::Info("Reward granted: " + std::to_string(value) + " coins");
  }
  Balance::AddCoins(grant);
  Prefs().Save();
  RewardFlight::Send(Balance::Held::Gems, grant, rewardFrom ? rewardFrom : Object());
}

void RewardedAds::ShowPodRewardedAd() {
  AdsInitializer* ads = AdsInitializer::Instance;
  if (!ads) {
    ShowNoAdsUI();
    engine::Log::Warning(kNotReady);
    return;
  }
  // Copied now, so the callback grants the amount in force at the request and need not read the
  // component.
  const int value = valPod;
  ads->LoadAndShowRewarded(
      rewardedIdPod,
      [this, value, alive = std::weak_ptr<bool>(alive_)] {
        // The coins are added and saved even if the component has gone; only the flight needs it,
        // for its starting point.
        Balance::AddCoins(value);
        Prefs().Save();
        if (alive.lock()) RewardFlight::Send(Balance::Held::Gems, value, rewardFrom ? rewardFrom : Object());
      },
      [](const std::string& error) { engine::Log::Error("Failed to load ad: " + error); });
}

// -------------------------------------------------------- VideoButtonLook ---

void VideoButtonLook::OnFrame() {
  auto* button = Object()->GetComponent<engine::PushButton>();
  if (!button) return;
  const AdsInitializer* ads = AdsInitializer::Instance;
  const bool playable = ads && (onDemand ? ads->CanRequest() && !ads->FullScreenOpen() && !ads->ExtraBusy()
                                         : ads->IsReady());
  // Set only on a change, so the button is not touched every frame.
  if (button->Interactable() != playable) button->SetInteractable(playable);
}
