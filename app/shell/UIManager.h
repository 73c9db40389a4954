// The scene root: runs the start-up, holds the screens, and owns the reseed
// and return-from-background clocks. Every screen and the board reach it
// through `selfInstance`.
#pragma once

#include "engine/SceneObject.h"

class BasePanel;
class GamePanel;
class KeyBoardListener;
class MenuPanel;
class PausePanel;
class RevivePanel;
class SettingPanel;
class PassPanel;
class RatePanel;
class RewardPopup;
class BkgPanel;
class TopPanel;
class LeaderboardPanel;
class ProfilePanel;
class StatsPanel;
class KelmarNativeInstance;
class KelmarAdsInstance;

class UIManager : public engine::Component {
 public:
  static UIManager* selfInstance;

  // Fields in declaration order. The panels are wired by the scene; the
  // ones whose screens have not joined the game yet stay empty.
  engine::SceneObject* canvas = nullptr;  // found at creation
  MenuPanel* menuPanel = nullptr;
  GamePanel* gamePanel = nullptr;
  PausePanel* pausePanel = nullptr;
  RevivePanel* revivePanel = nullptr;
  SettingPanel* settingPanel = nullptr;
  PassPanel* passPanel = nullptr;
  RatePanel* ratePanel = nullptr;
  RewardPopup* rewardPopup = nullptr;
  BkgPanel* bkgPanel = nullptr;
  TopPanel* topPanel = nullptr;
  LeaderboardPanel* leaderboardPanel = nullptr;  // the leaderboard popup
  ProfilePanel* profilePanel = nullptr;          // the profile popup
  StatsPanel* statsPanel = nullptr;              // the statistics popup
  KeyBoardListener* kbl = nullptr;  // found at creation
  // The two native channels; found at creation.
  KelmarNativeInstance* KNinstance = nullptr;
  KelmarAdsInstance* KAinstance = nullptr;
  BasePanel* prePanel = nullptr;    // the panel that last began a switch
  float resetRandomTim = 0;         // scaled seconds since the last reseed
  float firstNgsTime = 10;          // grace period for the return interstitial

  // Reseeds the global generator; -1 seeds from a fresh identifier and the clock.
  static void UpdateRandomState(int seed);
  // Enables or disables a control and tints everything drawn below it white
  // (shown) or the standard grey (not).
  static void ButtonVisible(engine::SceneObject* btn, bool visible);

  UIManager();
  ~UIManager() override;
  void OnCreated() override;
  void OnFrame() override;
  // On the return from the background, once the grace period is over, asks
  // the interstitial gate when the ad configuration wants it (`busyAd`).
  void OnAppPaused(bool paused) override;
  void OnDestroyed() override;
};
