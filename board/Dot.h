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
  float shakeTargertZ = 0;

  // Value of a level: 2^(level+1), or 1 for a negative level.
  static int64_t ValueOfLevel(int level);

  void UpdateNumLevel(int newNumLevel);
  void UpdatePos(float waitTime, engine::SceneObject* target, bool isMvToDead);
  void InvokeUpdate(float dt) override;
  void Clear(bool isRemove) override;
  void LowSiblingIndex();

  void ShowFeedback(int64_t value);
  static std::string FormatNumber(int64_t value);
  void SetCrownActive(bool isActive);
  void PlayBornScale(float delayTim);
  void PlayGoneScale(float delayTim);
  void PlayTipScale(float delayTim, bool needLoop, float scaleSize);
  void PlayWarningShake();
  void StopTip();
  void PlayWave(float delayTim);

  // Layout position (in the board's local units, origin at its centre).
  engine::Vec2 Position() const { return Object()->AnchoredPosition(); }
  void SetPosition(engine::Vec2 p) { Object()->SetAnchoredPosition(p); }

  void OnShown() override;

 private:
  void StopTweens();
  // The tile in the cell under this one's, when this one comes straight
  // down its column onto it.
  const Dot* TileBelow() const;
};
