// When the screens show ads and what rewarded ads grant, through the ads
// wrapper (AdsInitializer): an interstitial by a show-or-skip pattern, an
// interstitial after the player has been idle, the banner with a screen,
// and rewarded videos for coins. Screens carry these components; their
// operations are bound to the screens' controls and moments.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/SceneObject.h"

// An interstitial by a ten-entry pattern of shows (1) and skips, reshuffled
// at every pass: with the default pattern 4 of every 10 requests show one.
class Interstitial : public engine::Component {
 public:
  bool showOnStart = false;
  std::vector<int> pattern{1, 0, 0, 1, 0, 1, 0, 0, 1, 0};
  bool shuffleEachLoop = true;
  int patternIndex = 0;

  void ShowInterstitial();
  // Takes the next entry; shows only on a 1.
  void ShowInterstitialRandom();
  // The next entry's answer (true: show), moving on through the pattern.
  bool NextEntry();

  void OnStarted() override;

 private:
  void Shuffle();
};

// An interstitial once the player has left the screen alone for
// `idleThreshold` seconds of game time, after a notice shown for a moment;
// the notice comes only when an interstitial can show.
class AdOnReturn : public engine::Component {
 public:
  engine::SceneObject* adNotice = nullptr;  // optional
  float idleTimer = 0;
  bool adTriggered = false;
  float idleThreshold = 5.f;

  static constexpr float kNoticeSeconds = 2.f;
  static constexpr float kNoticeAfterAdSeconds = 1.f;

  void ResetIdle();
  // A finger or the mouse button is down, a key is held, or a key or a
  // pad's button of the game was pressed.
  bool IsUserInteracting() const;
  void ShowAd();
  void HideAdNotice();

  void OnCreated() override;
  void OnFrame() override;
};

// The banner with a screen: shown (a fresh one) when the screen shows, when
// it wants one; hidden when it goes; a screen with `permanentHide` never
// shows it and hides it on arrival.
class BannerAds : public engine::Component {
 public:
  bool showBanner = false;
  bool hideBanner = true;
  bool permanentHide = false;
  bool bannerShownByThisScreen = false;

  void ForceHideBanner();

  void OnShown() override;
  void OnStarted() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  // The screen that showed the banner last.
  static inline BannerAds* shownBy_ = nullptr;
};

// Rewarded videos that grant coins ("Coins"): the main placement and a
// second one (`rewardedIdPod`) loaded when asked for.
class RewardedAds : public engine::Component {
 public:
  engine::SceneObject* noAdsAvailableUI = nullptr;  // optional
  std::string rewardedIdPod;
  int valPod = 0;
  // Where a video's gems fly from (its button); unset: this object.
  engine::SceneObject* rewardFrom = nullptr;

  // A rewarded video; watched to its end, GiveReward(rewardValue).
  void ShowRewardedAd(int rewardValue);
  // Adds `value` coins (0 or less: twice "SelectedDailyReward") and saves.
  void GiveReward(int value);
  // Loads a video of the second placement, shows it at once, and grants
  // `valPod` coins for it.
  void ShowPodRewardedAd();
  void ShowNoAdsUI();
  void HideNoAdsUI();

  void OnStarted() override;
  void OnDestroyed() override { alive_.reset(); }

 private:
  // A reward that arrives after this component has gone grants nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Greys a video button out while its video cannot play: the main rewarded
// ad is not ready (`onDemand` false), or ads cannot be asked for now or
// another is under way (`onDemand`: a placement that loads when pressed).
class VideoButtonLook : public engine::Component {
 public:
  bool onDemand = false;
  void OnFrame() override;
};
