/*
 * Takes the ads from start-up through loading, showing and reloading. OnStarted and then OnFrame
 * try to initialise the kit until both consent and a kit are there; the kit's answer starts the
 * first interstitial and rewarded loads, while a banner waits for LoadBanner. A loaded ad gets
 * handlers that load its successor when it closes or fails to show. The interstitial, the kept
 * rewarded ad and the one-off ad share fullScreenOpen_, which keeps a second one from opening over
 * the first. Kit callbacks reach these members through Poster.
 */
#include "ads/AdsInitializer.h"

#include <utility>

#include "app/store/AppSettings.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "sdk/ConsentService.h"

AdsInitializer* AdsInitializer::Instance = nullptr;

namespace {

bool FingerDown(engine::Scene& scene) {
  const engine::InputState& input = scene.Input();
  return input.PointerHeld() || input.TouchCount() > 0;
}

}  // namespace

// ------------------------------------------------------------- lifecycle ---

void AdsInitializer::OnCreated() {
  if (Instance && Instance != this) {
    // The first instance keeps its ads; this copy never runs.
    duplicate_ = true;
    SetEnabled(false);
    Object()->Destroy();
    return;
  }
  Instance = this;
  const AppSettings& settings = AppSettings::Get();
  bannerId = settings.adsBannerId;
  interId = settings.adsInterstitialId;
  rewardedId = settings.adsRewardedId;
  // A service set before (a test's) stays.
  if (!Base::rewardedVideos) Base::rewardedVideos = this;
}

void AdsInitializer::OnStarted() {
  TryInitialize();
}

void AdsInitializer::OnFrame() {
  if (!adsInitialized) TryInitialize();
  if (bannerRequestWaits_ && bannerView && MayRequest()) {
    bannerRequestWaits_ = false;
    bannerView->LoadAd({});
  }
  // The flag is cleared first and ShowInterstitial checks everything again: if the tutorial has
  // begun or the ad can no longer show, the request is dropped, not kept.
  if (interstitialWaits_ && !FingerDown(GetScene())) {
    interstitialWaits_ = false;
    ShowInterstitial();
  }
}

void AdsInitializer::OnDestroyed() {
  // Work already posted holds this flag weakly, so from here on it does nothing when its turn
  // comes.
  alive_.reset();
  if (duplicate_ || Instance != this) return;
  Instance = nullptr;
  if (Base::rewardedVideos == this) Base::rewardedVideos = nullptr;
  if (bannerView) bannerView->Destroy();
  if (interstitial) interstitial->Destroy();
  if (rewarded) rewarded->Destroy();
  if (extra_) extra_->Destroy();
  bannerView.reset();
  interstitial.reset();
  rewarded.reset();
  extra_.reset();
}

// The hand-over and the weak flag are fetched here, on the caller's side, so the returned function
// can run on the kit's thread without touching this component. The flag is tested when the work
// runs, not when it is posted.
std::function<void(std::function<void()>)> AdsInitializer::Poster() {
  engine::HandOver* handOver = &GetScene().Handover();
  std::weak_ptr<bool> alive = alive_;
  return [handOver, alive](std::function<void()> work) {
    handOver->Post([alive, work = std::move(work)] {
      if (alive.lock()) work();
    });
  };
}

bool AdsInitializer::MayRequest() const {
  const sdk::ConsentService* consent = sdk::ConsentService::Current();
  return consent && consent->CanRequestAds();
}

void AdsInitializer::TryInitialize() {
  if (adsInitialized || !MayRequest()) return;
  sdk::AdsSdk* kit = sdk::AdsSdk::Current();
  // Ads switched off: there is no kit to start.
  if (!kit) return;
  // Set before the kit answers, so that the following frames do not start a second initialisation
  // while the first is under way.
  adsInitialized = true;
  engine::Log::Info("Initialising the ads SDK");
  auto post = Poster();
  kit->Initialize([post, this] {
    post([this] {
      LoadInterstitial();
      LoadRewarded();
    });
  });
}

// ---------------------------------------------------------------- banner ---

void AdsInitializer::LoadBanner() {
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
  // Both flags described the old view; the new one counts as wanted only after ShowBanner.
  bannerShown_ = false;
  bannerRequestWaits_ = false;
  sdk::AdsSdk* kit = sdk::AdsSdk::Current();
  if (!kit) return;
  bannerView = kit->CreateBanner(bannerId, sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  // No ad is asked for before the player's answer allows it.
  if (MayRequest())
    bannerView->LoadAd({});
  else
    bannerRequestWaits_ = true;
}

void AdsInitializer::ShowBanner() {
  if (!bannerView) return;
  bannerView->Show();
  bannerShown_ = true;
}

void AdsInitializer::HideBanner() {
  if (!bannerView) return;
  bannerView->Hide();
  bannerShown_ = false;
}

// ---------------------------------------------------------- interstitial ---

void AdsInitializer::LoadInterstitial() {
  if (interstitial) interstitial->Destroy();
  interstitial.reset();
  sdk::AdsSdk* kit = sdk::AdsSdk::Current();
  if (!kit) return;
  auto post = Poster();
  kit->LoadInterstitial(interId, {}, [post, this](std::shared_ptr<sdk::InterstitialAd> ad,
                                                  std::optional<sdk::AdError> error) {
    post([this, ad, error] {
      if (!ad || error) {
        engine::Log::Info("Interstitial failed to load");
        return;
      }
      // Two loads can overlap, so an ad may have arrived since this load began; the later answer
      // replaces it.
      if (interstitial) interstitial->Destroy();
      interstitial = ad;
      auto onFrame = Poster();
      // The first handler is for the close, the second for a failed show. Both must clear
      // fullScreenOpen_, or no other full-screen ad could open again.
      ad->SetEvents({[onFrame, this] {
                       onFrame([this] {
                         engine::Log::Info("Interstitial closed \u2192 reloading");
                         fullScreenOpen_ = false;
                         LoadInterstitial();
                       });
                     },
                     [onFrame, this](const sdk::AdError& e) {
                       onFrame([this, message = e.message] {
                         engine::Log::Error("Interstitial failed to show: " + message);
                         fullScreenOpen_ = false;
                         LoadInterstitial();
                       });
                     }});
    });
  });
}

void AdsInitializer::ShowInterstitial() {
  if (!InterstitialLoaded() || fullScreenOpen_) return;
  // The order matters: a request during the tutorial is dropped for good, while one that meets
  // only a finger on the screen is remembered for OnFrame.
  if (holdInterstitials && holdInterstitials()) {
    engine::Log::Info("No interstitial while the tutorial runs");
    return;
  }
  if (FingerDown(GetScene())) {
    interstitialWaits_ = true;
    return;
  }
  OpenInterstitial();
}

// A finger on the screen is left out on purpose of this answer: it delays an interstitial but does
// not refuse it.
bool AdsInitializer::InterstitialMayShow() const {
  return InterstitialLoaded() && !fullScreenOpen_ && !(holdInterstitials && holdInterstitials());
}

void AdsInitializer::OpenInterstitial() {
  fullScreenOpen_ = true;
  interstitial->Show();
}

// -------------------------------------------------------------- rewarded ---

void AdsInitializer::LoadRewarded() {
  if (rewarded) rewarded->Destroy();
  rewarded.reset();
  sdk::AdsSdk* kit = sdk::AdsSdk::Current();
  if (!kit) return;
  auto post = Poster();
  kit->LoadRewarded(rewardedId, {}, [post, this](std::shared_ptr<sdk::RewardedAd> ad,
                                                 std::optional<sdk::AdError> error) {
    post([this, ad, error] {
      if (!ad || error) {
        engine::Log::Error("Rewarded failed to load: " + (error ? error->message : std::string()));
        return;
      }
      if (rewarded) rewarded->Destroy();
      rewarded = ad;
      auto onFrame = Poster();
      ad->SetEvents({[onFrame, this] {
                       onFrame([this] {
                         engine::Log::Info("Rewarded closed \u2192 reloading");
                         // The used ad is dropped before the caller's end step runs, so a step
                         // that asks IsReady does not find it again.
                         LoadRewarded();
                         EndVideo();
                       });
                     },
                     [onFrame, this](const sdk::AdError& e) {
                       onFrame([this, message = e.message] {
                         engine::Log::Error("Rewarded failed to show: " + message);
                         LoadRewarded();
                         EndVideo();
                       });
                     }});
    });
  });
}

void AdsInitializer::ShowRewarded(std::function<void()> onReward) {
  ShowRewarded(std::move(onReward), nullptr);
}

bool AdsInitializer::ShowRewarded(std::function<void()> onReward, std::function<void(bool earned)> onEnd) {
  // This also refuses a second show while one is open, which would overwrite the callbacks of the
  // video under way.
  if (!IsReady()) return false;
  onReward_ = std::move(onReward);
  onEnd_ = std::move(onEnd);
  earned_ = false;
  fullScreenOpen_ = true;
  auto post = Poster();
  rewarded->Show([post, this] {
    post([this] {
      earned_ = true;
      // A copy is called, so the running function stays alive even if its own work replaces or
      // clears onReward_.
      if (auto reward = onReward_) reward();
    });
  });
  return true;
}

// Clears the whole state of the show before it calls the end step, which works from local copies.
// The step may therefore start another video at once without having its new callbacks wiped here.
void AdsInitializer::EndVideo() {
  fullScreenOpen_ = false;
  auto end = std::move(onEnd_);
  const bool earned = earned_;
  onEnd_ = nullptr;
  onReward_ = nullptr;
  earned_ = false;
  if (end) end(earned);
}

void AdsInitializer::LoadAndShowRewarded(const std::string& adUnitId, std::function<void()> onReward,
                                         std::function<void(const std::string&)> onLoadFailed) {
  sdk::AdsSdk* kit = sdk::AdsSdk::Current();
  if (!kit || !MayRequest()) {
    // This failure is reported inside the call itself; those of the load come later, on the frame
    // loop.
    if (onLoadFailed) onLoadFailed(kit ? "the player has not answered the consent form" : "ads are switched off");
    return;
  }
  extraLoading_ = true;
  auto post = Poster();
  kit->LoadRewarded(adUnitId, {}, [post, this, onReward, onLoadFailed](std::shared_ptr<sdk::RewardedAd> ad,
                                                                      std::optional<sdk::AdError> error) {
    post([this, ad, error, onReward, onLoadFailed] {
      extraLoading_ = false;
      if (!ad || error) {
        if (onLoadFailed) onLoadFailed(error ? error->message : std::string());
        return;
      }
      // Another ad may have opened while this one loaded. The newcomer is then destroyed unseen
      // and reported as a failed load.
      if (fullScreenOpen_) {
        ad->Destroy();
        if (onLoadFailed) onLoadFailed("another ad is on the screen");
        return;
      }
      if (extra_) extra_->Destroy();
      extra_ = ad;
      fullScreenOpen_ = true;
      auto onFrame = Poster();
      // Shared by the close and the failed show: it frees the screen and releases the ad, which
      // ends ExtraBusy. A failed show is logged but does not reach onLoadFailed.
      auto over = [this] {
        fullScreenOpen_ = false;
        if (extra_) extra_->Destroy();
        extra_.reset();
      };
      ad->SetEvents({[onFrame, over] { onFrame(over); },
                     [onFrame, over](const sdk::AdError& e) {
                       onFrame([over, message = e.message] {
                         engine::Log::Error("Rewarded failed to show: " + message);
                         over();
                       });
                     }});
      ad->Show([onFrame, onReward] {
        onFrame([onReward] {
          if (onReward) onReward();
        });
      });
    });
  });
}

// ------------------------------------------------------ the videos of Base ---

bool AdsInitializer::IsReady() const {
  return RewardedLoaded() && !fullScreenOpen_;
}

void AdsInitializer::Show(std::function<void()> onRewardComplete, std::function<void()> onRewardFail) {
  // The reward counts once the video's screen has gone: the player is back
  // in the game when the revive or the power-up arrives.
  ShowRewarded(nullptr, [complete = std::move(onRewardComplete), fail = std::move(onRewardFail)](bool earned) {
    // Exactly one of the two runs per shown video: closed early, earned is false and fail runs. If
    // no video was ready, ShowRewarded returned false and neither runs.
    if (earned && complete) complete();
    if (!earned && fail) fail();
  });
}
