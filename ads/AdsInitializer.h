// The one place the game talks to the ads kit (sdk::AdsSdk): it initialises
// the kit once the consent service allows ad requests, keeps one banner, one
// interstitial and one rewarded ad, loads them, shows them when asked and
// loads a fresh one after each is closed or fails to show. One instance
// lives for the run (`Instance`); a later copy removes itself.
//
// The kit calls back on its own thread. Every callback is handed to the
// frame loop (the scene's hand-over) before it touches anything of the game:
// the held ads, the log, the next load and the caller's reward step all run
// there, so a reward can never race the frame loop's own writes of "Coins".
//
// Beyond the kit's own rules: no interstitial shows while the tutorial runs
// (`holdInterstitials`) or while another full-screen ad is open, and one
// asked for while a finger is on the screen waits until it is lifted, so an
// ad never cuts a move short. A banner wanted before the player has answered
// the consent form is requested once the answer allows it.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ads/Base.h"
#include "engine/SceneObject.h"
#include "sdk/AdsSdk.h"

class AdsInitializer : public engine::Component, public RewardedVideoService {
 public:
  static AdsInitializer* Instance;
  // Whether interstitials wait now (the tutorial runs); set by the scene.
  static inline std::function<bool()> holdInterstitials;

  // The ad units (settings of the build).
  std::string bannerId, interId, rewardedId;
  // Set once the kit's initialisation has been asked for; never cleared.
  bool adsInitialized = false;
  std::unique_ptr<sdk::BannerView> bannerView;
  std::shared_ptr<sdk::InterstitialAd> interstitial;
  std::shared_ptr<sdk::RewardedAd> rewarded;

  void LoadBanner();
  void ShowBanner();
  void HideBanner();
  void LoadInterstitial();
  void ShowInterstitial();
  void LoadRewarded();
  // Shows the rewarded ad when one can show; `onReward` runs when the player
  // has earned it. Nothing ready: nothing happens, and no callback.
  void ShowRewarded(std::function<void()> onReward);
  // The same, and `onEnd` runs once the video's screen has gone (closed, or
  // failed to open), with whether the reward was earned. False when nothing
  // could show (then neither runs).
  bool ShowRewarded(std::function<void()> onReward, std::function<void(bool earned)> onEnd);
  // Loads a rewarded ad of another unit and shows it as soon as it has
  // loaded; it is not kept and not reloaded. `onLoadFailed` gets the error.
  void LoadAndShowRewarded(const std::string& adUnitId, std::function<void()> onReward,
                           std::function<void(const std::string&)> onLoadFailed);

  // ---- the videos of Base: ready when a rewarded ad can show now
  bool IsReady() const override;
  void Show(std::function<void()> onRewardComplete, std::function<void()> onRewardFail) override;

  // ---- what is loaded (the state dump) and on the screen
  bool BannerLoaded() const { return bannerView && bannerView->Loaded(); }
  bool InterstitialLoaded() const { return interstitial && interstitial->CanShowAd(); }
  bool RewardedLoaded() const { return rewarded && rewarded->CanShowAd(); }
  // ShowInterstitial would show one now: loaded, nothing else open, no tutorial.
  bool InterstitialMayShow() const;
  // A full-screen ad is open: from its show until its close is handed over.
  bool FullScreenOpen() const { return fullScreenOpen_; }
  // Whether a banner shows (or is on its way) for the screen that asked for it.
  bool BannerWanted() const { return bannerView && bannerShown_ && MayRequest(); }
  // Ads may be asked for now (the kit is there and the player's answer allows it).
  bool CanRequest() const { return sdk::AdsSdk::Current() && MayRequest(); }
  // A LoadAndShowRewarded is on its way or on the screen.
  bool ExtraBusy() const { return extraLoading_ || extra_; }

  bool Duplicate() const { return duplicate_; }

  void OnCreated() override;
  void OnStarted() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void TryInitialize();
  bool MayRequest() const;
  // Hands `work` to the frame loop; it does not run once this instance is gone.
  std::function<void(std::function<void()>)> Poster();
  void OpenInterstitial();
  void EndVideo();

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool duplicate_ = false;
  bool bannerShown_ = false;
  bool bannerRequestWaits_ = false;  // LoadBanner came before consent allowed a request
  bool interstitialWaits_ = false;   // asked while a finger was on the screen
  bool fullScreenOpen_ = false;
  // The rewarded show under way.
  std::function<void()> onReward_;
  std::function<void(bool)> onEnd_;
  bool earned_ = false;
  std::shared_ptr<sdk::RewardedAd> extra_;  // LoadAndShowRewarded's ad while it shows
  bool extraLoading_ = false;
};
