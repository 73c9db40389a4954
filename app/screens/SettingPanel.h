// The settings screen: the sound, music and daily-reminder switches, the
// language, the rate button and the maker's links, the power-up guide, the
// full reset (asked twice) and the privacy choices (the consent service's
// form again, shown while the service offers it). It goes back to the
// screen that opened it.
#pragma once

#include <memory>

#include "app/ui/BasePanel.h"

class AccessibilityOptions;
class Settings;

class SettingPanel : public BasePanel {
 public:
  static constexpr const char* IOS_LEADERBOARD = "tarvok_leaderboard";
  // On Android the rate button hides and the reminder switch shows; these
  // builds show both (see docs/choices.md).
  static inline bool onAndroid = false;
  static inline bool showReminderSwitch = true;

  engine::SceneObject* soundOn = nullptr;
  engine::SceneObject* soundOff = nullptr;
  engine::SceneObject* notfiOnGo = nullptr;
  engine::SceneObject* notfiOffGo = nullptr;
  engine::SceneObject* rateGo = nullptr;
  engine::SceneObject* resetConfirm = nullptr;  // the reset's second question
  engine::SceneObject* privacyGo = nullptr;     // the privacy choices
  Settings* settings = nullptr;                 // the links, the mail, the reset
  AccessibilityOptions* accessibility = nullptr;  // the accessibility switches' dialog

  // The leaderboard id of the games service (a setting).
  static std::string ANDROID_LEADERBOARD();

  void OnClose();
  void OnSoundSwitch(bool isOpen);
  void OnNotificationSwitch(bool isOpen);
  void OnRank();
  void OnRate();
  void OnFbLike();
  void OnTwitter();
  void OnMoreGame();
  // The switch buttons turn their switch to the other side.
  void OnSoundButton();
  void OnNotificationButton();
  // The reset button asks; the confirmation resets and goes to the home
  // menu (the screen that opened the settings may show a game that is
  // gone); the cancel closes the question.
  void OnReset();
  void OnResetConfirm();
  void OnResetCancel();
  // Opens the consent form again over this screen, so the player can change
  // or withdraw the answer.
  void OnPrivacy();
  // The end of the entry animation.
  void AfterAnimIn();

  // The screen that opened this one, where OnClose goes back to.
  BasePanel* CameFrom() const { return cameFrom_; }

  void OnCreated() override;
  void OnStarted() override;
  void OnShown() override;
  void OnFrame() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  void ShowSwitches();
  // The privacy choices show while the consent service offers its form.
  void ShowPrivacyButton();
  void Click();
  void Send(int command, const std::string& message);
  void Open(const std::string& url);
  // What the game holds of the saved data in memory, cleared by a reset.
  static void ClearLiveState();
  BasePanel* cameFrom_ = nullptr;
  int backKeyHandler_ = 0;
  int resetHandler_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
