// The new-digit bonus: when the highest block on the board gains a digit,
// the bonus panel fades in and a needle sweeps to and fro over a scale of
// seven zones; the player stops it with a tap and wins 20 to 140 coins by
// the zone. The panel pays once each time it opens.
//
// The block watches "HighestBlockValue" every frame from a holder that
// stays active; its panel (`uiManager`, a BonusPanel) opens over any
// screen. On its first frame the block only takes the stored value over;
// afterwards the panel opens when the highest block rises into a number
// with more digits than the one before and than the one last shown, while
// the board is being played (a new board, which lowers the highest block or
// is only dealt, opens nothing).
#pragma once

#include <cstdint>
#include <functional>

#include "app/ui/PopupController.h"
#include "engine/SceneObject.h"

namespace engine {
class PushButton;
class TextVisual;
}  // namespace engine
class TreasureTwo;

class NewUIBlock : public engine::Component {
 public:
  static constexpr float kFadeSeconds = 1.f;
  static constexpr float kHideAfter = 2.5f;  // game seconds after the reward

  engine::TextVisual* previousHighestText = nullptr;
  engine::TextVisual* currentHighestText = nullptr;
  engine::TextVisual* nextHighestText = nullptr;
  engine::SceneObject* uiManager = nullptr;    // the bonus panel
  engine::SceneObject* movingImage = nullptr;  // the needle, a child of the scale at its centre
  engine::SceneObject* slabTransform = nullptr;  // the scale, centred on 0
  engine::TextVisual* HighestReward = nullptr;
  engine::PushButton* rewardButton = nullptr;
  TreasureTwo* treasureEffect = nullptr;        // may be unset
  engine::SceneObject* imagetoDisable = nullptr;  // hidden 2.5 s after the reward; may be unset
  int64_t previousHighest = 0, currentHighest = 0, nextHighest = 0;
  int lastShownDigitCount = 0;
  float moveSpeed = 900.f;  // scale units a second
  bool isMoving = true;
  bool isFirstLoad = true;
  int selectedMultiplier = 2;
  // Whether a rise now comes from play (the layout: the game screen shows
  // and the player has moved on the board since it was dealt); changes seen
  // otherwise are only taken over. Unset: always.
  std::function<bool()> boardInPlay;

  // The coins of the zone the needle stands in at `x` (the scale's units).
  static int CoinsAt(float x);
  // The largest power of two below `v`, from 1: 1 for v <= 2, 512 for 1024.
  static int64_t PreviousPowerOfTwo(int64_t v);
  static int DigitCount(int64_t v);
  // The digits of the block a "HighestBlockValue" stands for: its own, or
  // 11 for 0 and below (the low 32 bits of a block of 2^31 or more).
  static int StoredDigitCount(int64_t v);
  // PingPong(a, w) = w - |(a mod 2w) - w|: 0 up to w and back.
  static float PingPong(float a, float w);

  void OnStarted() override;
  // Shown again: the needle moves unless this opening has paid already.
  void OnShown() override;
  void OnFrame() override;
  void OnRewardButtonClicked();
  // The panel opened (faded in here, or shown by the home page): its tap
  // pays once more.
  void OnPanelOpened();

 private:
  engine::Routine FadeIn();
  bool paid_ = false;
};

// The bonus panel: a dialog that scales in, and tells its block when it
// opens.
class BonusPanel : public PopupController {
 public:
  NewUIBlock* block = nullptr;
  void OnShown() override;
};
