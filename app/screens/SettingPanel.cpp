#include "app/screens/SettingPanel.h"

#include <algorithm>

#include "ads/Base.h"
#include "ads/BridgeMessages.h"
#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "app/audio/AudioSystem.h"
#include "app/audio/Settings.h"
#include "app/screens/AccessibilityOptions.h"
#include "app/screens/GamePanel.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/PassPanel.h"
#include "app/screens/PausePanel.h"
#include "app/screens/ProfilePanel.h"
#include "app/screens/RevivePanel.h"
#include "app/shell/InitScript.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "board/Res.h"
#include "economy/Balance.h"
#include "engine/PreferenceStore.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/LeaderboardClient.h"
#include "online/PlayerIdentity.h"
#include "sdk/ConsentService.h"
#include "services/RedirectScript.h"

using engine::Prefs;

namespace {

void ShowOne(engine::SceneObject* on, engine::SceneObject* off, bool isOn) {
  if (on) on->SetActive(isOn);
  if (off) off->SetActive(!isOn);
}

}  // namespace

std::string SettingPanel::ANDROID_LEADERBOARD() { return AppSettings::Get().gamesLeaderboardId; }

void SettingPanel::Click() { AudioSystem::playEffect(Res::SFX_BTN); }

void SettingPanel::Send(int command, const std::string& message) {
  UIManager* root = UIManager::selfInstance;
  if (root && root->KNinstance) root->KNinstance->invokeNative(command, message);
}

void SettingPanel::Open(const std::string& url) {
  if (platform::Platform* machine = GetScene().GetPlatform()) machine->OpenUrl(url);
}

void SettingPanel::OnCreated() {
  BasePanel::OnCreated();
  resetHandler_ = Settings::afterReset.Add([] { ClearLiveState(); });
}

void SettingPanel::OnDestroyed() {
  Settings::afterReset.Remove(resetHandler_);
  alive_.reset();
}

void SettingPanel::OnStarted() {
  ShowSwitches();
  if (rateGo) rateGo->SetActive(!onAndroid);
  const bool reminders = onAndroid || showReminderSwitch;
  if (!reminders) {
    if (notfiOnGo) notfiOnGo->SetActive(false);
    if (notfiOffGo) notfiOffGo->SetActive(false);
  }
}

void SettingPanel::ShowSwitches() {
  ShowOne(soundOn, soundOff, AudioSystem::isSound);
  if (onAndroid || showReminderSwitch)
    ShowOne(notfiOnGo, notfiOffGo, Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false");
}

void SettingPanel::OnShown() {
  BasePanel::OnShown();
  UIManager* root = UIManager::selfInstance;
  // The screen that began the switch here; never this one.
  if (root && root->prePanel && root->prePanel != this) cameFrom_ = root->prePanel;
  if (resetConfirm) resetConfirm->SetActive(false);
  if (accessibility && accessibility->dialog) accessibility->dialog->SetActive(false);
  // The pause screen may have turned the sound since the last visit.
  ShowSwitches();
  ShowPrivacyButton();
  if (root && root->kbl && backKeyHandler_ == 0)
    backKeyHandler_ = root->kbl->AddBackKeyHandler([this] {
      // The back key answers the reset's question first, and closes the
      // accessibility switches before the screen.
      if (resetConfirm && resetConfirm->ActiveSelf())
        OnResetCancel();
      else if (accessibility && accessibility->IsOpen())
        accessibility->Close();
      else
        OnClose();
    });
}

// The consent service's status may come while the screen shows.
void SettingPanel::OnFrame() { ShowPrivacyButton(); }

void SettingPanel::ShowPrivacyButton() {
  if (!privacyGo) return;
  const sdk::ConsentService* consent = sdk::ConsentService::Current();
  const bool offered = consent && consent->PrivacyOptionsAvailable();
  if (privacyGo->ActiveSelf() != offered) privacyGo->SetActive(offered);
}

void SettingPanel::OnPrivacy() {
  if (isEnd) return;
  Click();
  sdk::ConsentService* consent = sdk::ConsentService::Current();
  if (!consent) {
    engine::Log::Error("Privacy options failed: there is no consent service");
    return;
  }
  // The service answers on its own thread; the log line waits for the frame loop.
  engine::HandOver* handOver = &GetScene().Handover();
  std::weak_ptr<bool> alive = alive_;
  consent->ShowPrivacyOptionsForm([handOver, alive](const std::optional<std::string>& error) {
    if (!error) return;
    handOver->Post([alive, error] {
      if (alive.lock()) engine::Log::Error("Privacy options failed: " + *error);
    });
  });
}

void SettingPanel::OnHidden() {
  BasePanel::OnHidden();
  if (UIManager* root = UIManager::selfInstance; root && root->kbl && backKeyHandler_ != 0)
    root->kbl->RemoveBackKeyHandler(backKeyHandler_);
  backKeyHandler_ = 0;
}

void SettingPanel::AfterAnimIn() {
  UIManager* root = UIManager::selfInstance;
  if (root && root->KAinstance && root->KAinstance->adData.busyAd) root->KAinstance->ShowNGS(false);
}

void SettingPanel::OnClose() {
  if (isEnd) return;
  Click();
  BasePanel* back = cameFrom_;
  if (!back && MenuPanel::instance) back = MenuPanel::instance;
  NextPanel(back ? back->Object() : nullptr);
}

void SettingPanel::OnSoundSwitch(bool isOpen) {
  if (isEnd) return;
  AudioSystem::SwitchSound(isOpen);
  ShowSwitches();
  Click();  // heard only when the sound has just been turned on
}

void SettingPanel::OnSoundButton() { OnSoundSwitch(!AudioSystem::isSound); }

void SettingPanel::OnNotificationSwitch(bool isOpen) {
  if (isEnd) return;
  Click();
  ShowOne(notfiOnGo, notfiOffGo, isOpen);
  if (isOpen) {
    if (MenuPanel::instance) MenuPanel::instance->RequestDailyReminder();
    return;
  }
  Send(KelmarNative::KN_REMOVE_LOCALNOTICE, ads::kDailyNoticeKey);
  Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
}

void SettingPanel::OnNotificationButton() {
  OnNotificationSwitch(Storage::ReadConfig(Storage::TypeRefuseNotification, "false") != "false");
}

void SettingPanel::OnRank() {
  if (isEnd) return;
  Click();
  if (!InitScript::isLoginGameCenter) InitScript::isLoginGameCenter = true;
  const std::string category = KelmarAdsInstance::onIos ? IOS_LEADERBOARD : ANDROID_LEADERBOARD();
  GamePanel* game = GamePanel::Current();
  const int64_t score = std::max(GameUser::Instance().bestRecord, game ? game->targetScore : 0);
  Send(KelmarNative::KN_UPLOADSCORE, ads::ScoreUploadMessage(category, score));
  UIManager* root = UIManager::selfInstance;
  const int scope = root && root->KAinstance ? root->KAinstance->adData.rankScope : 0;
  Send(KelmarNative::KN_SHOWRANK, ads::RankDisplayMessage(category, scope));
}

// The link buttons speak to the native side and open their page through the
// platform, which is all these builds have.
void SettingPanel::OnRate() {
  if (isEnd) return;
  Click();
  Send(KelmarNative::KN_SHOWRATE, "");
  Open(RedirectScript::StorePageUrl(GetScene().GetPlatform()));
}

void SettingPanel::OnFbLike() {
  if (isEnd) return;
  Click();
  Send(KelmarNative::KN_FBLIKE, "");
  Open(AppSettings::Get().facebookPage);
}

void SettingPanel::OnTwitter() {
  if (isEnd) return;
  Click();
  Send(KelmarNative::KN_TWITTERFOLLOW, "");
  Open(AppSettings::Get().twitterPage);
}

void SettingPanel::OnMoreGame() {
  if (isEnd) return;
  Click();
  Send(KelmarNative::KN_MOREGAME, "");
  Open(AppSettings::Get().moreGamesPage);
}

void SettingPanel::OnReset() {
  if (isEnd) return;
  Click();
  if (resetConfirm) resetConfirm->SetActive(true);
}

void SettingPanel::OnResetCancel() {
  if (isEnd) return;
  Click();
  if (resetConfirm) resetConfirm->SetActive(false);
}

void SettingPanel::OnResetConfirm() {
  if (isEnd || !resetConfirm || !resetConfirm->ActiveSelf()) return;
  Click();
  resetConfirm->SetActive(false);
  if (settings) settings->PlayerPrefReset();
  // The screen that opened the settings may belong to the game just
  // cleared: the way back is the home menu.
  cameFrom_ = MenuPanel::instance;
  NextPanel(MenuPanel::instance ? MenuPanel::instance->Object() : nullptr);
}

void SettingPanel::ClearLiveState() {
  // The board being played goes, so no save writes it back; the next game
  // deals afresh (the tutorial first). The screens go before the record:
  // hiding the board puts it into the record.
  if (GamePanel* game = GamePanel::Current()) game->ForgetGame();
  if (UIManager* root = UIManager::selfInstance) {
    for (BasePanel* panel : {static_cast<BasePanel*>(root->pausePanel), static_cast<BasePanel*>(root->passPanel),
                             static_cast<BasePanel*>(root->revivePanel)})
      if (panel) panel->Object()->SetActive(false);
  }
  // A new player's record: the best score, the tutorial step, the theme and
  // the kept game went with the store.
  GameUser::SetInstance(GameUser{});
  // A new player everywhere: a new guest id at once (as at a first start,
  // so the leaderboard and the profile name the same player), no identity
  // at the leaderboard service, no rows of the old player kept, and a
  // profile that shows the new one.
  identity::EnsureGuestId();
  if (LeaderboardClient* client = LeaderboardClient::Current()) client->ForgetPlayer();
  if (UIManager* root = UIManager::selfInstance) {
    if (root->leaderboardPanel && root->leaderboardPanel->display) root->leaderboardPanel->display->ForgetEntries();
    if (root->profilePanel) root->profilePanel->ForgetPlayer();
  }
  // The counters show the emptied stocks and balance.
  if (Base::_instance) Base::_instance->UpdateCount();
  Balance::Announce();
}

