// The home menu: the menu music and the sound switch, the background theme
// of the day with the Christmas season, the daily-reward hint, the request
// for daily reminders, and the way to the game, the settings and the rate-us
// dialog.
#pragma once

#include "app/ui/BasePanel.h"

namespace engine {
class SoundSource;
class TextVisual;
}  // namespace engine

class LeaderboardDisplay;

class MenuPanel : public BasePanel {
 public:
  // The home menu; set when it is created.
  static MenuPanel* instance;

  engine::SceneObject* iconPng = nullptr;          // daily-reward hint icon
  engine::SoundSource* MainScreenSound = nullptr;  // menu music
  engine::SoundSource* SFXSound = nullptr;         // menu effects source; may be absent
  engine::SceneObject* RateUsButton = nullptr;
  engine::SceneObject* BKGPanel = nullptr;  // the background
  LeaderboardDisplay* leaderboard = nullptr;  // preloaded at the first start
  // The background pictures: [0] phone, [1] tablet.
  engine::SceneObject* BKG1Panel[2] = {nullptr, nullptr};
  engine::SceneObject* spTheme1 = nullptr;    // Christmas decoration
  engine::SceneObject* commonLogo = nullptr;  // the plain logo
  bool firstIn = false;                       // the entry animation has ended once
  engine::SceneObject* soundOn = nullptr;
  engine::SceneObject* soundOff = nullptr;
  bool alreadyShowNgs = false;  // the back operation asked for its interstitial
  // The best score under the logo, shown once there is one.
  engine::SceneObject* bestGo = nullptr;
  engine::TextVisual* labBest = nullptr;

  // Controls.
  void OnStart();
  void OnSetting();
  void OnRate();
  // The leaderboard and profile popups.
  void OnLeaderboard();
  void OnProfile();
  void OnStats();
  // The daily-reward screen and the shop, popups over the menu.
  void OnDaily();
  void OnShop();
  void OnSoundSwitch(bool isOpen);
  // The sound button turns the switch to the other side.
  void OnSoundButton();
  // The end of the menu's entry animation.
  void OnAnimInAfter();
  // The Christmas decoration shows exactly when the theme is the Christmas
  // one and today is in its season.
  void SwitchSpTheme();
  // The home back operation (no back-key subscription: the back key does
  // nothing on the home menu).
  void OnBackKeyEvent();

  // Shows or hides the daily-reward hint.
  void RefreshDailyIcon();
  // Asks for daily reminders (on an iPhone, for the permission first).
  void RequestDailyReminder();

  void OnCreated() override;
  void OnShown() override;
  void OnStarted() override;
  void OnDestroyed() override;

 private:
  void ScheduleDailyReminder();
  void ShowSoundState();
  void ShowBest();
  void Click();
  int noticeHandler_ = 0;
  bool started_ = false;
};
