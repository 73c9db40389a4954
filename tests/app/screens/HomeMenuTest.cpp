// The home menu, the top bar's theme button and the background: the theme of
// the day and the Christmas season, the daily hint, the reminder request,
// the back key, and the way to the game.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <sstream>

#include <limits>

#include "ads/BridgeMessages.h"
#include "app/audio/AudioSystem.h"
#include "app/screens/BkgPanel.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/Themes.h"
#include "app/screens/TopPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::ScreenTest;

TEST(ThemeCalendar, TheThemeOfTheDayAndTheChristmasSeason) {
  struct Case {
    int month, day;
    int nowTheme;
    bool forceTheme, forceChristmas;
    int64_t best;
    int draw;    // what the random draw gives, when it is asked
    int theme;   // the theme of the day
    bool decor;  // the Christmas decoration shows
  } cases[] = {
      // Outside the season the record's theme stays, or a finished game's
      // player who never chose gets the draw.
      {3, 10, 2, false, false, -1, 1, 2, false},
      {3, 10, 2, false, false, 500, 1, 1, false},
      {3, 10, 2, true, false, 500, 1, 2, false},
      {12, 21, 0, false, false, -1, 1, 0, false},
      // 22 to 25 December: Christmas, unless the player left it by hand.
      {12, 22, 0, false, false, -1, 1, 3, true},
      {12, 24, 1, true, false, 500, 0, 3, true},
      {12, 25, 0, false, true, -1, 1, 0, false},
      // 26 December to 3 January: the decoration only on a theme already 3.
      {12, 26, 3, false, false, -1, 1, 3, true},
      {1, 2, 3, true, false, 500, 0, 3, true},
      {1, 2, 0, false, false, -1, 1, 0, false},
      {1, 2, 3, false, false, 500, 0, 0, false},
      {1, 3, 3, true, true, 500, 0, 3, true},
      {1, 4, 3, true, false, 500, 0, 3, false},
  };
  for (const Case& c : cases) {
    const engine::CivilTime date{2026, c.month, c.day, 12, 0, 0};
    int draws = 0;
    const int theme = themes::ThemeOfTheDay({c.nowTheme, c.forceTheme, c.forceChristmas, c.best}, date, [&] {
      ++draws;
      return c.draw;
    });
    EXPECT_EQ(theme, c.theme) << c.month << "/" << c.day << " theme " << c.nowTheme;
    EXPECT_EQ(themes::ShowsChristmasDecoration(theme, date), c.decor) << c.month << "/" << c.day;
    EXPECT_EQ(draws, !c.forceTheme && c.best > 0 ? 1 : 0) << "the generator is asked only for the draw";
  }
}

TEST(BackgroundPicture, TabletPictureFromSixAndAHalfInches) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet;
  } cases[] = {
      {720, 1280, 320, false},   // 4.6 inches
      {1080, 1920, 480, false},  // 4.6 inches
      {1080, 2400, 400, true},   // 6.6 inches: a tablet here, a phone for the game screen
      {1536, 2048, 264, true},   // 9.7 inches
      {540, 960, 0, true},       // no dpi: 160, 6.9 inches
  };
  for (const Case& c : cases)
    EXPECT_EQ(BkgPanel::ShowsTabletPicture({c.w, c.h, c.dpi}), c.tablet) << c.w << "x" << c.h << "@" << c.dpi;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

class HomeMenu : public ScreenTest {
 protected:
  BkgPanel* Background() const { return UIManager::selfInstance->bkgPanel; }
  bool DecorationShows() const {
    return MenuPanel::instance->spTheme1->ActiveInHierarchy() && !MenuPanel::instance->commonLogo->ActiveInHierarchy();
  }
  std::string PhonePicture() const { return Background()->bkgImgs[0]->sprite; }
};

TEST_F(HomeMenu, OpensOnTheMenuWithTheMusicAndTheTabletOrPhoneBackground) {
  platform.screen = {1080, 2400, 400};
  Start();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_TRUE(MenuPanel::instance->MainScreenSound->IsPlaying());
  EXPECT_EQ(MenuPanel::instance->MainScreenSound->clip, "music/menu");
  // 6.6 inches: the tablet picture; the game screen's rule (7 inches and a
  // side ratio under 2) makes it a phone when play starts.
  EXPECT_TRUE(Background()->bkgImgs[1]->Object()->ActiveInHierarchy());
  EXPECT_FALSE(Background()->bkgImgs[0]->Object()->ActiveInHierarchy());
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("MenuPanel"));
  EXPECT_TRUE(Background()->bkgImgs[0]->Object()->ActiveInHierarchy());
  EXPECT_FALSE(Background()->bkgImgs[1]->Object()->ActiveInHierarchy());
}

TEST_F(HomeMenu, OnTwentyFourthDecemberTheChristmasThemeAndDecorationShow) {
  Start(nullptr, {2026, 12, 24, 10, 0, 0});
  EXPECT_EQ(GameUser::Instance().nowTheme, 3);
  EXPECT_EQ(Background()->ShownTheme(), 3);
  EXPECT_EQ(PhonePicture(), "bg_theme3");
  EXPECT_EQ(Background()->bkgImgs[1]->sprite, "bg_theme3_tablet");
  EXPECT_TRUE(DecorationShows());
  // Coming back from a game the decoration still follows the season.
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(20);
  EXPECT_TRUE(Shown("MenuPanel"));
  EXPECT_TRUE(DecorationShows());
}

// The garland hangs clear of the menu's controls at the top: wherever one
// of them lies over the picture, the picture (drawn by the desktop's own
// SVG reader) is empty.
TEST_F(HomeMenu, TheChristmasGarlandHangsClearOfTheControlsAtTheTop) {
  Start(nullptr, {2026, 12, 24, 10, 0, 0});
  ASSERT_TRUE(ObjShown("Garland"));
  const std::string svg = ReadText(std::string(CINDRAL_SOURCE_DIR) + "/assets/sprites/christmas_decor.svg");
  constexpr int kW = 1080, kH = 400;  // the picture's size, as drawn
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), static_cast<int>(svg.size()));
  SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, kW, kH);
  SDL_RWclose(rw);
  ASSERT_NE(raw, nullptr) << IMG_GetError();
  SDL_Surface* px = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  ASSERT_NE(px, nullptr);
  const screentest::Box garland = WorldBox("Garland");
  for (const char* control : {"ShopButton", "FreeCoinsButton", "ThemeButton", "ProfileButton", "LeaderboardButton"}) {
    SCOPED_TRACE(control);
    const screentest::Box b = WorldBox(control);
    // The control's rectangle in the picture's pixels, y from its top.
    const auto col = [&](float x) { return static_cast<int>((x - garland.left) / (garland.right - garland.left) * kW); };
    const auto row = [&](float y) { return static_cast<int>((garland.top - y) / (garland.top - garland.bottom) * kH); };
    int covered = 0, inside = 0;
    for (int y = std::max(0, row(b.top)); y < std::min(kH, row(b.bottom)); ++y) {
      const auto* line = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(px->pixels) + y * px->pitch);
      for (int x = std::max(0, col(b.left)); x < std::min(kW, col(b.right)); ++x) {
        ++inside;
        covered += (line[x] >> 24) > 8;
      }
    }
    EXPECT_GT(inside, 0) << "the control lies over the picture";
    EXPECT_EQ(covered, 0) << "of " << inside << " pixels";
  }
  SDL_FreeSurface(px);
}

TEST_F(HomeMenu, OutOfSeasonTheDecorationNeverShows) {
  // Theme 3 kept from the season: the night stays, the garland does not.
  Start([] {
    GameUser record;
    record.nowTheme = 3;
    record.forceTheme = true;
    Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
  });
  EXPECT_EQ(PhonePicture(), "bg_theme3");
  EXPECT_FALSE(DecorationShows());
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(20);
  EXPECT_FALSE(DecorationShows()) << "shown again, the menu keeps the plain logo";
}

TEST_F(HomeMenu, TheThemeButtonCyclesThePicturesAndRemembersTheHandChoice) {
  Start(nullptr, {2026, 12, 23, 10, 0, 0});
  ASSERT_EQ(GameUser::Instance().nowTheme, 3);
  const char* expected[] = {"bg_theme0", "bg_theme1", "bg_theme2", "bg_theme3", "bg_theme0"};
  for (const char* picture : expected) {
    ASSERT_TRUE(Tap("ThemeButton"));
    Frames(1);
    EXPECT_EQ(PhonePicture(), picture);
  }
  const GameUser& record = GameUser::Instance();
  EXPECT_TRUE(record.forceTheme);
  EXPECT_TRUE(record.forceChristmas) << "a change on 23 December leaves Christmas by hand";
  EXPECT_FALSE(DecorationShows());
  // Each change is told to the analytics side.
  EXPECT_EQ(AdsSent(KelmarAds::KA_ADD_UM_EVENT),
            (std::vector<std::string>{"theme0", "theme1", "theme2", "theme3", "theme0"}));
  // The choice is in the saved record.
  const auto saved = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
  ASSERT_TRUE(saved);
  EXPECT_TRUE(saved->forceTheme);
  EXPECT_EQ(saved->nowTheme, 0);
}

TEST_F(HomeMenu, AStoredThemeOutOfRangeChangesNothingAndTheButtonStartsTheRoundAgain) {
  for (int stored : {7, -2, std::numeric_limits<int>::max()}) {
    SCOPED_TRACE(stored);
    Start([stored] {
      GameUser record;
      record.nowTheme = stored;
      record.forceTheme = true;
      Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
    });
    EXPECT_EQ(PhonePicture(), "bg_theme0") << "the background stays as it was built";
    EXPECT_EQ(Background()->ShownTheme(), -1);
    Background()->SelectTheme(4);
    Background()->SelectTheme(-1);
    EXPECT_EQ(PhonePicture(), "bg_theme0");
    ASSERT_TRUE(Tap("ThemeButton"));
    Frames(1);
    EXPECT_EQ(GameUser::Instance().nowTheme, 0);
    EXPECT_EQ(PhonePicture(), "bg_theme0");
    ASSERT_TRUE(Tap("ThemeButton"));
    Frames(1);
    EXPECT_EQ(PhonePicture(), "bg_theme1");
    TearDown();
  }
}

TEST_F(HomeMenu, TheThemeIconSpinsFiveSecondsInUntilAThemeIsChosen) {
  // The top bar is there from the first frame, under the loading screen.
  StartOnLoading();
  TopPanel* top = UIManager::selfInstance->topPanel;
  Frames(5 * 60 - 3);
  EXPECT_EQ(top->themeIcon->RotationZ(), 0.f);
  Frames(33);  // half-way through the one-second turn
  EXPECT_LT(top->themeIcon->RotationZ(), -90.f);
  EXPECT_GT(top->themeIcon->RotationZ(), -270.f);
  Frames(40);
  EXPECT_EQ(top->themeIcon->RotationZ(), 0.f);
  EXPECT_GE(top->waiRotTim, 29.f);
  EXPECT_LE(top->waiRotTim, 60.f);
  // Chosen by hand: no more turns.
  ASSERT_TRUE(Tap("ThemeButton"));
  Frames(61 * 60);
  EXPECT_EQ(top->rotTim, -1.f);
  EXPECT_EQ(top->themeIcon->RotationZ(), 0.f);
}

TEST_F(HomeMenu, TheDailyHintShowsWhenNoClaimStandsToday) {
  struct Case {
    int claimed;
    const char* stamp;
    bool shows;
  } cases[] = {{0, "", true}, {1, "2026-03-10 07:00:00", false}, {1, "2026-03-09 22:00:00", true}};
  for (const Case& c : cases) {
    Start([c] {
      Prefs().SetInt(PrefKeys::HasClaimedToday, c.claimed);
      Prefs().SetString(PrefKeys::LastClaimDate, c.stamp);
      // The key the hint used to read, which nothing writes, changes nothing.
      Prefs().SetInt(PrefKeys::LastClaimDay, 999999);
    });
    EXPECT_EQ(MenuPanel::instance->iconPng->ActiveSelf(), c.shows) << c.claimed << " " << c.stamp;
    TearDown();
  }
}

TEST_F(HomeMenu, TheReminderIsScheduledOnceWhenTheEntryAnimationEnds) {
  Start();
  EXPECT_TRUE(native->sent.empty());
  Frames(15);  // the entry animation takes 0.2 s
  ASSERT_EQ(native->sent.size(), 1u);
  EXPECT_EQ(native->sent[0].first, KelmarNative::KN_ADD_LOCALNOTICE);
  EXPECT_EQ(native->sent[0].second, ads::DailyNoticeMessage("Let's play Cindral!"));
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "false");
  EXPECT_TRUE(MenuPanel::instance->firstIn);
  // A player who refused gets no reminder.
  TearDown();
  Start([] { Storage::WriteConfig(Storage::TypeRefuseNotification, "true"); });
  Frames(15);
  EXPECT_TRUE(native->sent.empty());
}

TEST_F(HomeMenu, OnAnIphoneTheReminderWaitsForThePermission) {
  KelmarAdsInstance::onIos = true;
  Start();
  Frames(15);
  ASSERT_EQ(native->sent.size(), 1u);
  EXPECT_EQ(native->sent[0].first, KelmarNative::KN_REQUEST_LOCALNOTICE);
  native->NativeCallback(KelmarNative::IG_GAMECENTER, "true");  // another answer: still waiting
  EXPECT_EQ(native->mCallBack.Count(), 1u);
  native->NativeCallback(KelmarNative::IG_GRANTEDNOTIFICATION, "false");
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeRefuseNotification, ""), "true");
  EXPECT_EQ(native->mCallBack.Count(), 0u);
  EXPECT_EQ(native->sent.size(), 1u);
}

TEST_F(HomeMenu, TheMenuAsksTheGateWhenItComesBackAndTheBackKeyDoesNothing) {
  Start();
  ads->adData.busyAd = true;
  Frames(15);
  EXPECT_EQ(GateRequests(), 0) << "not on the first entry";
  BackKey();
  Frames(15);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_EQ(GateRequests(), 0);
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  const int before = GateRequests();  // the pause screen's own request
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(20);
  EXPECT_EQ(GateRequests(), before + 1) << "back on the menu after a switch, with busyAd";
}

TEST_F(HomeMenu, TheHomeBackOperationAsksForAForcedInterstitialOnce) {
  Start();
  ads->adData.busyAd = true;
  ads->ngsCached = "true";
  MenuPanel::instance->OnBackKeyEvent();
  MenuPanel::instance->OnBackKeyEvent();
  EXPECT_EQ(GateRequests(), 1);
  EXPECT_EQ(AdsSent(KelmarAds::KA_IS_NGS_CACHE).size(), 1u);
  EXPECT_TRUE(MenuPanel::instance->alreadyShowNgs);
}

TEST_F(HomeMenu, TheSoundButtonTurnsTheSoundEntryOnlyAndShowsIt) {
  Start();
  ASSERT_TRUE(Tap("MenuSoundButton"));
  EXPECT_FALSE(AudioSystem::isSound);
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, ""), "false");
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::SoundState));
  EXPECT_TRUE(MenuPanel::instance->soundOff->ActiveSelf());
  EXPECT_FALSE(MenuPanel::instance->soundOn->ActiveSelf());
  EXPECT_TRUE(MenuPanel::instance->MainScreenSound->IsPlaying()) << "the music keeps to its own switch";
  ASSERT_TRUE(Tap("MenuSoundButton"));
  EXPECT_TRUE(AudioSystem::isSound);
  EXPECT_TRUE(MenuPanel::instance->soundOn->ActiveSelf());
}

TEST_F(HomeMenu, RateUsFollowsItsFlag) {
  Start([] { Prefs().SetInt(PrefKeys::RateUsPressed, 1); });
  EXPECT_FALSE(Tap("RateButton"));
  // The rate-us dialog is there for the handler (its button has gone with
  // the flag).
  MenuPanel::instance->OnRate();
  Frames(2);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel", "RatePanel"}));
}

TEST_F(HomeMenu, TheBestScoreShowsOnceThereIsOne) {
  Start();
  EXPECT_FALSE(MenuPanel::instance->bestGo->ActiveSelf());
  TearDown();
  Start([] {
    GameUser record;
    record.bestRecord = 1234567;
    Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
  });
  EXPECT_TRUE(MenuPanel::instance->bestGo->ActiveSelf());
  EXPECT_EQ(MenuPanel::instance->labBest->text, "BEST 1.2M");
}

TEST_F(HomeMenu, PlayTappedTwiceWhileTheMenuLeavesStartsOneGame) {
  Start();
  ASSERT_TRUE(Tap("PlayButton"));
  ASSERT_TRUE(Tap("PlayButton"));
  ASSERT_TRUE(Tap("ThemeButton"));  // the top bar stays live
  Frames(1);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("MenuPanel"));
  EXPECT_EQ(UIManager::selfInstance->prePanel, MenuPanel::instance);
  // A tap on the hidden menu's button does nothing.
  EXPECT_FALSE(Tap("PlayButton"));
}

}  // namespace
