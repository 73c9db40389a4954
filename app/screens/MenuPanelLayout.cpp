#include "app/screens/MenuPanelLayout.h"

#include "ads/Placements.h"
#include "app/screens/BkgPanel.h"
#include "app/screens/AvatarBadge.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/ProfilePanelLayout.h"
#include "app/shell/UIManager.h"
#include "app/ui/Layout.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "language/HomepageLogoLoader.h"
#include "language/LocaleDropdown.h"
#include "language/LocalePackage.h"

namespace screens {

using engine::SceneObject;
using ui::Child;

namespace {

constexpr float kLogoY = 450.f;  // above the canvas centre
constexpr float kBestY = 170.f;
constexpr float kPlayY = -110.f;
constexpr float kRoundRowY = -400.f;
constexpr float kRoundSize = 170.f;
// Five round buttons in the row: the daily gift, rating, statistics, sound
// and settings.
constexpr float kRoundStep = 215.f;
// The coin video sits in the top row, between the balance and the theme
// button; the idle ad's notice between the best score and the play button.
constexpr engine::Vec2 kFreeCoinsAt{100.f, 830.f};
constexpr float kNoticeY = 60.f;
// Coins for the home menu's video, and the idle time before its interstitial.
constexpr int kFreeCoins = 25;
constexpr float kIdleAdSeconds = 30.f;

}  // namespace

SceneObject* BuildHomeMenu(SceneObject* canvas, UIManager* root) {
  auto& res = engine::Resources::Get();
  for (const char* sprite : {"logo",      "logo_christmas",  "christmas_decor", "btn_pill_green", "btn_round",
                             "badge",     "icon_sound_on",   "icon_sound_off",  "icon_settings",  "star_on",
                             "coin",      "icon_best",       "icon_gift",       "daily_glow",     "icon_profile",
                             "icon_rank", "btn_pill_orange", "icon_video",      "ad_pill",        "icon_stats"})
    res.LoadSprite(sprite);

  // Built hidden; the scene shows it once every screen exists.
  SceneObject* panelObj = ui::StretchedChild(canvas, "MenuPanel");
  panelObj->SetActive(false);
  panelObj->AddComponent<engine::AnimParams>();
  auto* switchAnim = panelObj->AddComponent<PanelSwitchAnimation>();
  auto* panel = panelObj->AddComponent<MenuPanel>();
  // The end of the entry animation.
  switchAnim->onFinished = [panel, switchAnim](int state) {
    if (state == switchAnim->inValue) panel->OnAnimInAfter();
  };

  // The plain logo, or in the Christmas season the garland and the snowy logo.
  SceneObject* logo = Child(panelObj, "Logo", {0.5f, 0.5f}, {0, kLogoY}, {900, 420});
  auto* logoLoader = logo->AddComponent<HomepageLogoLoader>();
  logoLoader->homepageLogo = ui::Image(logo, "logo");
  // A right-to-left language applied at launch gives the texts its look
  // (the settings screen's drop-down does the switch, and its way back).
  logoLoader->onLocaleApplied = [panelObj] {
    const language::Locale* l = language::LocalePackage::Get().SelectedLocale();
    if (!l || !LocaleDropdown::IsRTLLocale(l->code)) return;
    if (auto* dropdown = panelObj->GetScene().FindComponent<LocaleDropdown>(true)) dropdown->UpdateAllTextFonts();
  };
  SceneObject* christmas = ui::StretchedChild(panelObj, "ChristmasDecor");
  ui::Image(Child(christmas, "Garland", {0.5f, 1.f}, {0, -200}, {1080, 400}), "christmas_decor");
  ui::Image(Child(christmas, "ChristmasLogo", {0.5f, 0.5f}, {0, kLogoY}, {900, 420}), "logo_christmas");
  christmas->SetActive(false);
  panel->commonLogo = logo;
  panel->spTheme1 = christmas;

  // The best score, once there is one.
  SceneObject* best = Child(panelObj, "Best", {0.5f, 0.5f}, {0, kBestY}, {600, 120});
  ui::Image(Child(best, "BestIcon", {0.5f, 0.5f}, {-230, 0}, {110, 110}), "icon_best");
  panel->labBest =
      ui::Text(Child(best, "labBest", {0.5f, 0.5f}, {50, 0}, {460, 100}), "", 66, {1.f, 0.86f, 0.36f, 1});
  best->SetActive(false);
  panel->bestGo = best;

  ui::PillButton(panelObj, "PlayButton", {0.5f, 0.5f}, {0, kPlayY}, 620, "btn_pill_green", "PLAY",
                 [panel] { panel->OnStart(); });

  SceneObject* rate = ui::RoundButton(panelObj, "RateButton", {0.5f, 0.5f}, {-kRoundStep, kRoundRowY}, kRoundSize,
                                      "star_on", [panel] { panel->OnRate(); });
  panel->RateUsButton = rate;
  ui::RoundButton(panelObj, "StatsButton", {0.5f, 0.5f}, {0, kRoundRowY}, kRoundSize, "icon_stats",
                  [panel] { panel->OnStats(); });
  SceneObject* sound = ui::RoundButton(panelObj, "MenuSoundButton", {0.5f, 0.5f}, {kRoundStep, kRoundRowY}, kRoundSize,
                                       nullptr, [panel] { panel->OnSoundButton(); });
  panel->soundOn = ui::Glyph(sound, "SoundOn", "icon_sound_on");
  panel->soundOff = ui::Glyph(sound, "SoundOff", "icon_sound_off");
  panel->soundOff->SetActive(false);

  ui::RoundButton(panelObj, "SettingsButton", {0.5f, 0.5f}, {2 * kRoundStep, kRoundRowY}, kRoundSize, "icon_settings",
                  [panel] { panel->OnSetting(); });
  // The daily reward, with its hint while today's gift waits: a glowing
  // ring and the badge.
  SceneObject* daily = ui::RoundButton(panelObj, "DailyButton", {0.5f, 0.5f}, {-2 * kRoundStep, kRoundRowY}, kRoundSize,
                                       "icon_gift", [panel] { panel->OnDaily(); });
  SceneObject* hint = ui::StretchedChild(daily, "DailyHint");
  ui::Image(Child(hint, "DailyGlow", {0.5f, 0.5f}, {0, 6}, {236, 236}), "daily_glow");
  ui::Image(Child(hint, "DailyBadge", {1.f, 1.f}, {-20, -20}, {64, 64}), "badge");
  panel->iconPng = hint;

  // The player's profile under the balance at the top left, the
  // leaderboard under the theme button at the top right.
  SceneObject* profile = ui::RoundButton(panelObj, "ProfileButton", {0.f, 1.f}, {135, -310}, 150, "icon_profile",
                                         [panel] { panel->OnProfile(); });
  // Once the player has chosen an avatar, the button wears it.
  auto* badge = profile->AddComponent<AvatarBadge>();
  badge->fallback = profile->Find("Icon", false);
  badge->image = ui::Image(Child(profile, "ProfileAvatar", {0.5f, 0.5f}, {0, 4}, {128, 128}), "avatar_0");
  for (int i = 0; i < kAvatarCount; ++i) {
    badge->avatars.push_back("avatar_" + std::to_string(i));
    res.LoadSprite(badge->avatars.back());
  }
  ui::RoundButton(panelObj, "LeaderboardButton", {1.f, 1.f}, {-135, -310}, 150, "icon_rank",
                  [panel] { panel->OnLeaderboard(); });
  // Ads: the banner at the bottom, a video for coins, and an interstitial
  // after the menu has been left alone for a while, announced a moment ahead.
  panelObj->AddComponent<BannerAds>()->showBanner = true;
  auto* rewards = panelObj->AddComponent<RewardedAds>();
  SceneObject* freeCoins = ui::Button(panelObj, "FreeCoinsButton", {0.5f, 0.5f}, kFreeCoinsAt, {280, 84},
                                      "btn_pill_orange", [rewards] { rewards->ShowRewardedAd(kFreeCoins); });
  rewards->rewardFrom = freeCoins;
  ui::Image(Child(freeCoins, "Video", {0.5f, 0.5f}, {-88, 5}, {54, 54}), "icon_video");
  ui::Text(Child(freeCoins, "Label", {0.5f, 0.5f}, {10, 5}, {110, 60}), "+" + std::to_string(kFreeCoins), 40,
           engine::Color::White());
  ui::Image(Child(freeCoins, "Coin", {0.5f, 0.5f}, {88, 5}, {46, 46}), "coin");
  freeCoins->AddComponent<VideoButtonLook>();
  SceneObject* notice = Child(panelObj, "AdBreakNotice", {0.5f, 0.5f}, {0, kNoticeY}, {600, 100});
  ui::Image(notice, "ad_pill");
  ui::Text(Child(notice, "Text", {0.5f, 0.5f}, {0, 0}, {560, 70}), "Ad break in a moment\u2026", 40,
           engine::Color::White());
  notice->SetActive(false);
  auto* idleAd = panelObj->AddComponent<AdOnReturn>();
  idleAd->adNotice = notice;
  idleAd->idleThreshold = kIdleAdSeconds;

  auto* music = panelObj->AddComponent<engine::SoundSource>();
  music->clip = "music/menu";
  music->loop = true;
  music->kind = engine::SoundKind::Music;
  panel->MainScreenSound = music;

  if (root->bkgPanel) {
    panel->BKGPanel = root->bkgPanel->Object();
    for (int i = 0; i < 2; ++i)
      if (root->bkgPanel->bkgImgs[i]) panel->BKG1Panel[i] = root->bkgPanel->bkgImgs[i]->Object();
  }
  root->menuPanel = panel;
  return panelObj;
}

}  // namespace screens
