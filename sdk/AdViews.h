// The simulated network's own screens: the full-screen ad ("AdScreen": an
// interstitial with its close after a few seconds, a rewarded video with its
// countdown and a close that gives up the reward) and the banner
// ("AdBanner", at the bottom of the canvas). They sit over every screen of
// the game, take every touch while a full-screen ad shows, and pass the
// player's close to the network. The close is `AdCloseButton`; the back key
// closes too once the close is there.
//
// The component lives on an object outside the canvas, which stays active,
// and owns the network for the run.
#pragma once

#include <memory>
#include <string>

#include "engine/SceneObject.h"
#include "sdk/SimulatedAds.h"

namespace engine {
class ImageVisual;
class TextVisual;
}  // namespace engine

namespace sdk {

class AdViews : public engine::Component {
 public:
  static constexpr const char* kCloseName = "AdCloseButton";

  std::shared_ptr<SimulatedAds> network;

  // Builds the views as the last children of `canvas`, over every screen.
  void Attach(engine::SceneObject* canvas);
  // Canvas units at the bottom the banner covers now (0 without one).
  float BannerHeight() const;
  // What shows now, for the state dump: "interstitial", "rewarded" or "".
  std::string ShowingName() const;

  void OnFrame() override;
  void OnAppPaused(bool paused) override { paused_ = paused; }
  void OnDestroyed() override;

 private:
  void Refresh(const SimulatedAds::Showing& look);
  void RefreshBanner();
  void SetCreative(const Creative& c, bool personalised);

  engine::SceneObject* screen_ = nullptr;
  engine::SceneObject* closeButton_ = nullptr;
  engine::SceneObject* closeWait_ = nullptr;  // "Close in 3" before the close comes
  engine::TextVisual* closeWaitText_ = nullptr;
  engine::SceneObject* reward_ = nullptr;  // the video's countdown pill
  engine::ImageVisual* rewardBack_ = nullptr;
  engine::TextVisual* rewardText_ = nullptr;
  engine::SceneObject* progress_ = nullptr;  // the video's progress bar
  engine::SceneObject* progressFill_ = nullptr;
  engine::ImageVisual* art_ = nullptr;
  engine::TextVisual* title_ = nullptr;
  engine::TextVisual* line_ = nullptr;
  engine::TextVisual* action_ = nullptr;
  engine::TextVisual* note_ = nullptr;
  engine::TextVisual* tag_ = nullptr;
  engine::TextVisual* bannerTag_ = nullptr;
  bool personalised_ = false;
  engine::SceneObject* banner_ = nullptr;
  engine::ImageVisual* bannerArt_ = nullptr;
  engine::TextVisual* bannerTitle_ = nullptr;
  engine::TextVisual* bannerLine_ = nullptr;
  engine::TextVisual* bannerAction_ = nullptr;
  bool covering_ = false;
  bool paused_ = false;  // the app is in the background: a video stands still
  std::string shownTitle_;
};

}  // namespace sdk
