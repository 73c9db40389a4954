// The power-up and revive videos of the game screen and the revive screen,
// and the stock counts on the power-up buttons. One instance lives for the
// whole run (`_instance`).
//
// No rewarded video answers yet: until a rewarded-video service is set in
// `rewardedVideos`, IsRewardReady() is false, the one-callback ShowRewarded
// shows `noAdsPopup`, and the two-callback form calls neither callback.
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
  // The power-up a random reward grants (0 hammer, 1 hint, 2 undo) and how many.
  int randomRewardindex = 0;
  int randomRewardCount = 1;

  // The rewarded-video service; none yet.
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
  // Hides the video buttons and shows the three stocks on the count labels.
  void UpdateCount();

  void OnCreated() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  engine::Routine DisableVideoButtons();
  void SetVideoImages(const std::string& sprite);
};
