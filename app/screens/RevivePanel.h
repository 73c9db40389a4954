// The revive offer after a finished game: for ten seconds the player may
// watch a rewarded video to go on with the board; declining, or letting the
// time run out, leads to the result screen.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/ui/BasePanel.h"
#include "engine/Visuals.h"

class RevivePanel : public BasePanel {
 public:
  // Seconds the offer stands.
  static constexpr float kOfferSeconds = 10.f;

  std::vector<std::string> spVideoStatus;   // pictures of the video button; the first shows
  engine::TextVisual* labCount = nullptr;   // the countdown
  engine::ImageVisual* imgVideo = nullptr;  // the video button's picture
  float timCount = 0;                       // seconds left
  // A video is showing: the countdown and closing wait for its answer.
  bool isInVideo = false;

  void OnCreated() override;
  void OnShown() override;
  void OnHidden() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // Bound to the video button.
  void OnRevive();
  // Declines the offer (the button passes true, the countdown and the back
  // key false): to the result screen.
  void OnClose(bool isHand);

 private:
  void OnRewardComplete();
  void OnRewardFail();
  int backKeyId_ = 0;
  // Shared with the video's callbacks, which may answer after this panel is gone.
  std::shared_ptr<RevivePanel*> self_;
};
