// A tile of the board: its level and value, its cell, its movement to the
// cell, and its look (face colour, label, value marks, crown, animations).
#pragma once

#include <cstdint>
#include <string>

#include "board/Widget.h"
#include "engine/Visuals.h"

class Dot : public Widget {
 public:
  // ---- model
  int numberLevel = 0;
  int64_t number = 0;
  engine::Vec2 targetPos{0, 0};
  float waitTim = 0;
  engine::SceneObject* mvToTarget = nullptr;  // another tile's layout rectangle
  bool mvToDead = false;
  float smoothTime = 0.16f;
  engine::Vec2 velocity{0, 0};

  static constexpr float kRestScale = 1.23f;
  static constexpr float kMaxSpeed = 2400.f;

  // ---- view parts (set by the tile template)
  engine::ImageVisual* imgDot = nullptr;
  engine::TextVisual* labDot = nullptr;
  engine::ImageVisual* waveDot = nullptr;
  engine::ImageVisual* warnDot = nullptr;
  engine::SceneObject* Crown = nullptr;
  engine::SceneObject* greatObject = nullptr;
  engine::SceneObject* awesomeObject = nullptr;
  engine::SceneObject* amazingObject = nullptr;
  engine::SceneObject* ohWowObject = nullptr;
  engine::SceneObject* baseDotTran = nullptr;
  // The level's own mark under the number, shown with the tile marks.
  engine::ImageVisual* levelMark = nullptr;
  float shakeTargertZ = 0;
  // How far the number rises over the mark, in the tile's units.
  static constexpr float kMarkedLabelRise = 14.f;
  // Drawn over the face, each may be absent: the flash of a merged tile's
  // new value, the crack of a hammer's blow, and the ring of the hint.
  engine::ImageVisual* flashDot = nullptr;
  engine::ImageVisual* crackDot = nullptr;
  engine::ImageVisual* hintDot = nullptr;

  // The head of a merge keeps showing its old value (label, colour and mark)
  // while the chain's other tiles slide into it: the new one shows, with a
  // flash and the board's burst, when the last of them has arrived, or after
  // kLabelWaitMax. Its level and value are the new ones at once.
  static constexpr float kLabelWaitMax = 0.8f;
  // A sliding tile counts as arrived this close to the head's centre (layout
  // units): under the head's face, out of sight.
  static constexpr float kArrivedWithin = 40.f;
  static constexpr float kFlashFrom = 0.6f, kFlashTime = 0.24f;

  // Value of a level: 2^(level+1), or 1 for a negative level.
  static int64_t ValueOfLevel(int level);

  void UpdateNumLevel(int newNumLevel);
  void UpdatePos(float waitTime, engine::SceneObject* target, bool isMvToDead);
  void InvokeUpdate(float dt) override;
  void Clear(bool isRemove) override;
  void LowSiblingIndex();

  void ShowFeedback(int64_t value);
  // The number's colour on a face: dark on the light faces, else white.
  static engine::Color LabelColor(const engine::Color& face);
  static std::string FormatNumber(int64_t value);
  void SetCrownActive(bool isActive);
  void PlayBornScale(float delayTim);
  void PlayGoneScale(float delayTim);
  void PlayTipScale(float delayTim, bool needLoop, float scaleSize);
  void PlayWarningShake();
  void StopTip();
  void PlayWave(float delayTim);

  // Set by the gravity refill after UpdatePos: falling in its column, the
  // tile rests on the tile of the cell below its own until that one moves
  // on, so tiles of a column never pass through one another. Any other
  // move (a deal, a restore, an undo, a revive) clears it.
  bool restsOnTileBelow = false;

  // After UpdateNumLevel on the head of a merge: the tile looks as a tile of
  // `shownLevel` (the level it had) until `tiles` tiles sliding into it
  // have arrived.
  void AwaitChain(int tiles, int chainLength, int shownLevel);
  bool LabelWaiting() const { return chainDue_ > 0; }
  // The hammer's blow: the crack over the tile as it shrinks, and its shards.
  void PlayBlow();

  // Layout position (in the board's local units, origin at its centre).
  engine::Vec2 Position() const { return Object()->AnchoredPosition(); }
  void SetPosition(engine::Vec2 p) { Object()->SetAnchoredPosition(p); }

  void OnShown() override;
  void OnFrame() override;

 private:
  void StopTweens();
  void SetAlpha(float a);
  uint64_t lookVersion_ = 0;
  // Face colour, label and marks of a level.
  void ShowLook(int level);
  // One of the tiles sliding into this one has arrived.
  void ChainTileArrived();
  // The merged value shows: its label, the flash and the burst.
  void RevealMerge();
  int chainDue_ = 0, chainLength_ = 0;
  float labelWait_ = 0;
  bool arrivalSent_ = false;
  // The tile in the cell under this one's, when this one comes straight
  // down its column onto it.
  const Dot* TileBelow() const;
};
