/*
 * Drives the home menu: on its first start it settles music, theme and daily hint, and on each
 * later show it refreshes what another screen may have changed. Button handlers do nothing once
 * isEnd is set; some hand over to another screen through NextPanel, others open a popup while the
 * menu stays. Settings come from Prefs, the theme and best score from the shared GameUser record,
 * and ads and reminders go through the instances held by UIManager. The end of the entry animation
 * leads first to the reminder request and on later entries to an ad.
 */
#include "app/screens/MenuPanel.h"

#include <string>

#include "ads/BridgeMessages.h"
#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/BkgPanel.h"
#include "app/screens/GamePanel.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/ProfilePanel.h"
#include "app/screens/StatsPanel.h"
#include "app/screens/Themes.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "app/strings/Localization.h"
#include "board/Game.h"
#include "board/Res.h"
#include "economy/DailyClaim.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "language/LocalizedText.h"

using engine::Prefs;

MenuPanel* MenuPanel::instance = nullptr;

namespace {

const char* TrueFalse(bool b) {
  return b ? "True" : "False";
}

// Keeps the pair opposite: with isOn true, `on` is shown and `off` hidden. Either pointer may be
// null, and the other is still set.
void ShowOne(engine::SceneObject* on, engine::SceneObject* off, bool isOn) {
  if (on) on->SetActive(isOn);
  if (off) off->SetActive(!isOn);
}

// Plays the menu music when the music switch is on, and stops it otherwise.
void ApplyMusic(engine::SoundSource* music) {
  if (!music || !music->IsActiveAndEnabled()) return;
  if (Prefs().GetInt(PrefKeys::MusicState, 1) == 1) {
    // Both OnStarted and OnShown come here, so a track that is already playing is left to run on.
    if (!music->IsPlaying()) music->Play();
  } else {
    music->Stop();
  }
}

}  // namespace

void MenuPanel::OnCreated() {
  BasePanel::OnCreated();
  instance = this;
}

void MenuPanel::OnDestroyed() {
  // The subscribed callback captures this menu, so it must not outlive it. A handler of 0 means
  // nothing is subscribed.
  if (noticeHandler_ != 0 && UIManager::selfInstance && UIManager::selfInstance->KNinstance)
    UIManager::selfInstance->KNinstance->mCallBack.Remove(noticeHandler_);
  // Another menu may have been created since and taken the pointer; that one must stay registered.
  if (instance == this) instance = nullptr;
}

void MenuPanel::OnStarted() {
  // Once per life of the menu: rate-us state, music, the theme of the day,
  // the first-visit flag and the daily hint.
  if (RateUsButton && Prefs().GetInt(PrefKeys::RateUsPressed, 0) == 1) RateUsButton->SetActive(false);
  if (leaderboard) leaderboard->PreloadLeaderboard();

  const bool musicOn = Prefs().GetInt(PrefKeys::MusicState, 1) == 1;
  engine::Log::Info(std::string("Music:") + TrueFalse(musicOn));
  ApplyMusic(MainScreenSound);
  if (SFXSound) SFXSound->SetMute(Prefs().GetInt(PrefKeys::SoundState, 1) != 1);

  GameUser& record = GameUser::Instance();
  const engine::CivilTime today = engine::WallClock::LocalNow();
  // The draw is passed as a callback, so ThemeOfTheDay decides whether it runs. The result goes
  // into the shared record, which the background and SwitchSpTheme below read, so this has to come
  // before them.
  record.nowTheme =
      themes::ThemeOfTheDay({record.nowTheme, record.forceTheme, record.forceChristmas, record.bestRecord}, today, [] {
        UIManager::UpdateRandomState(-1);
        return engine::Random::Range(0, 2);
      });
  // The background shows the theme the record holds.
  if (UIManager::selfInstance && UIManager::selfInstance->bkgPanel)
    UIManager::selfInstance->bkgPanel->SelectTheme(record.nowTheme);
  SwitchSpTheme();

  // The key's presence is the flag, not its value: the 0 written here would look the same as a
  // missing key read with a default of 0.
  if (!Prefs().HasKey(PrefKeys::FirstTimeUser)) {
    Prefs().SetInt(PrefKeys::FirstTimeUser, 0);
    Prefs().Save();
  }
  RefreshDailyIcon();
  if (BKGPanel) BKGPanel->SetActive(true);
  // Until this is set, OnShown leaves the music alone and the first ApplyMusic is the one above.
  started_ = true;
}

void MenuPanel::OnShown() {
  BasePanel::OnShown();
  // The decoration follows the season; shown unconditionally it would
  // stand over the plain logo all year.
  SwitchSpTheme();
  if (RateUsButton && Prefs().GetInt(PrefKeys::RateUsPressed, 0) == 1) RateUsButton->SetActive(false);
  if (BKGPanel) BKGPanel->SetActive(true);
  // Back from a game: the music goes on as switched, and the sound button
  // shows what the pause screen may have changed.
  if (started_) ApplyMusic(MainScreenSound);
  ShowSoundState();
  ShowBest();
}

void MenuPanel::ShowBest() {
  const int64_t best = GameUser::Instance().bestRecord;
  if (bestGo) bestGo->SetActive(best > 0);
  // The lambda holds a copy of this call's score, so a new record reaches the label when the menu
  // is next shown. With no score the label keeps its text, hidden along with bestGo.
  if (labBest && best > 0) language::Bind(labBest, [best] { return language::Tr("BEST {0}", {GamePanel::FormatScore(best)}); });
}

void MenuPanel::SwitchSpTheme() {
  const bool christmas = themes::ShowsChristmasDecoration(GameUser::Instance().nowTheme, engine::WallClock::LocalNow());
  ShowOne(spTheme1, commonLogo, christmas);
}

void MenuPanel::RefreshDailyIcon() {
  const engine::CivilTime today = engine::WallClock::LocalNow();
  const std::string last = Prefs().GetString(PrefKeys::LastClaimDate, "");
  const int claimed = Prefs().GetInt(PrefKeys::HasClaimedToday, 0);
  // With nothing stored yet, the check receives 0 and an empty date.
  const bool show = DailyClaim::CanClaimToday(claimed, last, today);
  engine::Log::Info("today: " + engine::WallClock::Format(today).substr(0, 10));
  engine::Log::Info("lastClaimDate: " + last);
  engine::Log::Info(std::string("hasClaimedToday: ") + TrueFalse(claimed == 1));
  engine::Log::Info(std::string("shouldShowIcon: ") + TrueFalse(show));
  if (iconPng) iconPng->SetActive(show);
}

void MenuPanel::Click() {
  AudioSystem::playEffect(Res::SFX_BTN);
}

void MenuPanel::OnStart() {
  if (isEnd) return;
  Click();
  const bool tablet = Game::IsTablet();
  // Index 1 is the tablet picture and 0 the phone one, so a tablet shows [1] and hides [0]. This
  // happens even when the check below then stops the change of screen.
  ShowOne(BKG1Panel[1], BKG1Panel[0], tablet);
  GamePanel* game = GamePanel::Current();
  // A game screen that is already showing is not entered a second time.
  if (!game || game->Object()->ActiveInHierarchy()) return;
  NextPanel(game->Object());
}

void MenuPanel::OnSetting() {
  if (isEnd) return;
  engine::SceneObject* settings = GamePanel::ScreenObject("SettingPanel");
  if (!settings) return;
  Click();
  NextPanel(settings);
}

void MenuPanel::OnRate() {
  if (isEnd) return;
  engine::SceneObject* rate = GamePanel::ScreenObject("RatePanel");
  if (!rate) return;
  Click();
  // Activated directly instead of through NextPanel, so the menu stays in place underneath.
  rate->SetActive(true);
}

void MenuPanel::OnLeaderboard() {
  if (isEnd) return;
  if (UIManager* root = UIManager::selfInstance; root && root->leaderboardPanel) root->leaderboardPanel->Open();
}

void MenuPanel::OnProfile() {
  if (isEnd) return;
  if (UIManager* root = UIManager::selfInstance; root && root->profilePanel) root->profilePanel->Open();
}

void MenuPanel::OnStats() {
  if (isEnd) return;
  if (UIManager* root = UIManager::selfInstance; root && root->statsPanel) root->statsPanel->Open();
}

void MenuPanel::OnDaily() {
  if (isEnd) return;
  engine::SceneObject* daily = GamePanel::ScreenObject("DailyOffer");
  if (!daily) return;
  Click();
  daily->SetActive(true);
}

void MenuPanel::OnShop() {
  if (isEnd) return;
  engine::SceneObject* shop = GamePanel::ScreenObject("SocialShareManager");
  if (!shop) return;
  Click();
  shop->SetActive(true);
}

void MenuPanel::ShowSoundState() {
  ShowOne(soundOn, soundOff, AudioSystem::isSound);
}

void MenuPanel::OnSoundSwitch(bool isOpen) {
  if (isEnd) return;
  // The switch must change first, because ShowSoundState reads AudioSystem::isSound to choose the
  // icon.
  AudioSystem::SwitchSound(isOpen);
  ShowSoundState();
  Click();  // heard only when the sound has just been turned on
}

void MenuPanel::OnSoundButton() {
  OnSoundSwitch(!AudioSystem::isSound);
}

// The first entry after the menu is created spends itself on the reminder request and returns
// before any ad. A missing refusal setting reads as "false", so a new player is asked. Later
// entries ask for an ad if there is a previous panel and busyAd is set.
void MenuPanel::OnAnimInAfter() {
  if (!firstIn) {
    firstIn = true;
    if (Storage::ReadConfig(Storage::TypeRefuseNotification, "false") == "false") RequestDailyReminder();
    return;
  }
  UIManager* root = UIManager::selfInstance;
  if (root && root->prePanel && root->KAinstance && root->KAinstance->adData.busyAd) root->KAinstance->ShowNGS(false);
}

void MenuPanel::ScheduleDailyReminder() {
  UIManager* root = UIManager::selfInstance;
  // A draw of 1, for example, looks up "txtNotification1"; the default content is the fallback
  // passed with the key.
  const std::string key = "txtNotification" + std::to_string(engine::Random::Range(0, 3));
  const std::string content =
      language::Tr(Localization::getInstance().getLocalString(key, ads::kDailyNoticeDefaultContent));
  if (root && root->KNinstance)
    root->KNinstance->invokeNative(KelmarNative::KN_ADD_LOCALNOTICE, ads::DailyNoticeMessage(content));
  Storage::WriteConfig(Storage::TypeRefuseNotification, "false");
}

// Outside iOS the reminder is scheduled at once. On iOS scheduling waits for the permission
// answer, which arrives later through mCallBack.
void MenuPanel::RequestDailyReminder() {
  if (!KelmarAdsInstance::onIos) {
    ScheduleDailyReminder();
    return;
  }
  UIManager* root = UIManager::selfInstance;
  if (!root || !root->KNinstance) return;
  KelmarNativeInstance* native = root->KNinstance;
  // A repeated request replaces the earlier subscription, so one answer is not handled twice.
  if (noticeHandler_ != 0) native->mCallBack.Remove(noticeHandler_);
  noticeHandler_ = native->mCallBack.Add([this, native](int type, const std::string& msg) {
    // Messages of other types come through the same callback and must leave the subscription
    // standing.
    if (type != KelmarNative::IG_GRANTEDNOTIFICATION) return;
    native->mCallBack.Remove(noticeHandler_);
    noticeHandler_ = 0;
    // Anything but exactly "true" counts as a refusal; storing it keeps OnAnimInAfter from asking
    // again.
    if (msg == "true")
      ScheduleDailyReminder();
    else
      Storage::WriteConfig(Storage::TypeRefuseNotification, "true");
  });
  // Sent after subscribing, so that even an immediate answer finds the handler in place.
  native->invokeNative(KelmarNative::KN_REQUEST_LOCALNOTICE, "");
}

void MenuPanel::OnBackKeyEvent() {
  UIManager* root = UIManager::selfInstance;
  KelmarAdsInstance* ads = root ? root->KAinstance : nullptr;
  // The cache query comes last, so it is skipped once an interstitial has been tried or while
  // busyAd is off.
  if (!alreadyShowNgs && ads && ads->adData.busyAd && ads->invokeAds(KelmarAds::KA_IS_NGS_CACHE, "") == "true") {
    // Set before the result is known: a failed attempt also uses up this menu's single try. If
    // ShowNGS returns true the handler ends there; otherwise it goes on to save the config.
    alreadyShowNgs = true;
    if (ads->ShowNGS(true)) return;
  }
  Storage::SaveConfig();
}
