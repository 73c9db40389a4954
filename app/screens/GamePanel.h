// The in-game screen around the board: the score counting up towards its
// target, the play-time clock, and the calls the board makes into the screen.
#pragma once

#include <cstdint>

#include "app/ui/BasePanel.h"
#include "board/BoardListener.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

class GamePanel : public BasePanel, public BoardListener {
 public:
  engine::TextVisual* labNow = nullptr;      // the score label
  engine::TextVisual* labCostTim = nullptr;  // the play-time label
  engine::TextVisual* levelText = nullptr;
  engine::SceneObject* gameGo = nullptr;     // the board's container
  float costTim = 0;
  int64_t nowScore = 0;
  int64_t targetScore = 0;
  int64_t lastFeedbackShown = 0;
  int64_t lastFeedbackValue = 0;

  // The game screen of the scene root, if there is one.
  static GamePanel* Current();

  // What the board reports (the screen's layout makes it the board's listener).
  void AddScore(int64_t addNum) override;
  void GameFinish() override;
  void UpdateLevel();
  // The screen's number form: 1,234 / 1.5M / 2B / 3T.
  static std::string FormatScore(int64_t value);
  // Whole minutes (two digits under ten minutes) and seconds: 05:07, 100:00.
  static std::string FormatPlayTime(float seconds);

  void OnCreated() override;
  void OnShown() override;
  void OnHidden() override;
  void OnFrame() override;
  void OnAppPaused(bool paused) override;
  void OnDestroyed() override;
};
