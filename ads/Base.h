// The power-up and revive videos of the game screen and the revive screen,
// and the stock counts on the power-up buttons. One instance lives for the
// whole run (`_instance`).
//
// The videos are the rewarded ads of the ads wrapper, which sets itself as
// `rewardedVideos`: IsRewardReady() says whether one can show now, and a
// video's callback runs on the frame loop once its screen has gone. Without
// a service (or a video ready) IsRewardReady() is false, the one-callback
// ShowRewarded shows `noAdsPopup`, and the two-callback form calls neither
// callback.
//
// Each power-up has a video button beside it, shown while its stock is
// empty; a video watched to its end grants one of that power-up. Every 10 s
// the buttons take the look of an available or an unavailable video.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneObject.h"

namespace engine {
class TextVisual;
}

// What answers for the videos once rewarded ads are wired.
class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  virtual bool IsReady() const = 0;
  // Shows a video; `onRewardComplete` runs when it was watched to its
  // reward, `onRewardFail` (if set) when it was not.
  virtual void Show(std::function<void()> onRewardComplete, std::function<void()> onRewardFail) = 0;
};

class Base : public engine::Component {
 public:
  // Local wall-clock ticks (engine::WallClock) when the instance started.
  static int64_t lastAdsTime;
  static Base* _instance;
  // Held for a pending request; nothing sets them yet.
  std::function<void()> onRewardedReward, onRewardSkip;
  // Watch-a-video buttons of the hammer, hint and undo power-ups.
  engine::SceneObject* removeVideo = nullptr;
  engine::SceneObject* lightVideo = nullptr;
  engine::SceneObject* undoViedo = nullptr;
  // Stock counts of the hammer, hint and undo power-ups.
  engine::TextVisual* removeCount = nullptr;
  engine::TextVisual* ligtCount = nullptr;
  engine::TextVisual* undoCount = nullptr;
  engine::SceneObject* noAdsPopup = nullptr;
  // Sprites of an available and an unavailable video button.
  std::string videoEnable, videoDisable;
  // The power-up a gift granted (0 hammer, 1 hint, 2 undo) and how many:
  // the last power-up video's.
  int randomRewardindex = 0;
  int randomRewardCount = 1;
  // Runs once a power-up video's gift has been granted and written above
  // (the gift popup announces it).
  std::function<void()> onGift;
  // The gift popup's picture, where a video's power-up flies from while the
  // popup shows (unset or hidden: from its video button).
  engine::SceneObject* giftFrom = nullptr;

  // The rewarded-video service (the ads wrapper); none without ads.
  static inline RewardedVideoService* rewardedVideos = nullptr;

  // Seconds since the start before an interstitial counts as ready, when
  // the remote settings have no "AdCountTime".
  static constexpr int kDefaultAdCountTime = 60;
  static constexpr float kVideoButtonLoopSeconds = 10.f;

  bool IsRewardReady() const;
  void ShowRewarded(std::function<void()> onRewardComplete);
  void ShowRewarded(std::function<void()> onRewardComplete, std::function<void()> onRewardFail);
  // More than "AdCountTime" seconds have passed since the start.
  bool IsInterReady() const;
  void ShowInters();
  // Shows the three stocks on the count labels, and beside each power-up
  // whose stock is empty its video button.
  void UpdateCount();
  // A power-up video (0 hammer, 1 hint, 2 undo): watched to its end, one of
  // that power-up, announced as a gift (`onGift`).
  void WatchVideoFor(int powerUp);

  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  int landed_ = 0;
  engine::Routine RefreshVideoButtons();
  void SetVideoImages(const std::string& sprite);
};
