// The loading screen that opens the app (the background by screen size, the
// glow, the first-launch bonus once per install, the hand-over after 4.5 s,
// the logo zoom and the caption swap) and the home page (its labels, its
// digit panel, the daily icon and its breathing ring).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "app/screens/MenuPanel.h"
#include "app/store/PrefKeys.h"
#include "economy/LoadingScreen.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::ScreenTest;

TEST(LoadingScreenSize, TabletsFromSixAndAHalfInches) {
  struct Case {
    int w, h;
    float dpi;
    bool tablet;
  } cases[] = {
      {1080, 2340, 420, false},  // 6.1 inches
      {1600, 2560, 280, true},   // 10.8 inches
      {1080, 2340, 0, true},     // measured at 160 dpi: 16 inches
      {720, 1280, 0, true},      // 9.2 inches at 160 dpi
      {540, 900, 160, true},     // 6.56 inches
      {540, 880, 160, false},    // 6.45 inches
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoadingScreen::IsTablet({c.w, c.h, c.dpi}), c.tablet) << c.w << "x" << c.h << " at " << c.dpi;
}

class Loading : public ScreenTest {
 protected:
  static std::vector<int> Stocks() {
    return {Prefs().GetInt(PrefKeys::LightTip, -1), Prefs().GetInt(PrefKeys::RemoveTip, -1),
            Prefs().GetInt(PrefKeys::UndoTip, -1)};
  }
  static bool Logged(const enginetest::LogCapture& log, const std::string& line) {
    for (const auto& [level, text] : log.lines)
      if (text == line) return true;
    return false;
  }
};

TEST_F(Loading, AFreshInstallGetsItsBonusOnTheLoadingScreenWhichHandsOverAfterFourAndAHalfSeconds) {
  platform.screen = {1080, 2340, 420};
  enginetest::LogCapture log;
  StartOnLoading();
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "TopPanel", "LoadingScreen"}));
  EXPECT_TRUE(ObjShown("LoadingBkgPhone"));
  EXPECT_FALSE(ObjShown("LoadingBkgTablet"));
  EXPECT_TRUE(Logged(log, "📱 Detected phone -> showing bkgImgs[0]"));
  EXPECT_TRUE(Logged(log, "🎁 Giving first-time install bonus..."));
  EXPECT_TRUE(Logged(log, "✅ First-time rewards granted!"));
  EXPECT_EQ(Stocks(), (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::FirstTimeRewardGiven, 0), 1);
  // A tap asks for the hand-over again; the first one still comes on time.
  Frames(59);
  ASSERT_TRUE(Tap("LoadingTapButton"));
  Frames(209);  // 4.47 s
  EXPECT_TRUE(Shown("LoadingScreen"));
  Frames(3);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  Frames(400);
  EXPECT_FALSE(Shown("LoadingScreen")) << "the second hand-over went with the screen";
  EXPECT_TRUE(Shown("MenuPanel"));
  TearDown();

  // The second start: no bonus, the stocks as they were.
  enginetest::LogCapture again;
  Start([] { Prefs().SetInt(PrefKeys::LightTip, 1); });
  EXPECT_TRUE(Logged(again, "⚠️ First-time reward already claimed"));
  EXPECT_FALSE(Logged(again, "🎁 Giving first-time install bonus..."));
  EXPECT_EQ(Stocks(), (std::vector<int>{1, 2, 3}));
  TearDown();

  // A bonus onto a full stock (only an edited store holds one) leaves it
  // full instead of wrapping it below zero.
  Start([] {
    Prefs().DeleteKey(PrefKeys::FirstTimeRewardGiven);
    Prefs().SetInt(PrefKeys::LightTip, std::numeric_limits<int>::max());
  });
  EXPECT_EQ(Stocks(), (std::vector<int>{std::numeric_limits<int>::max(), 4, 6}));
}

TEST_F(Loading, ATabletGetsItsPictureAndTheGlowPulsesFourTimes) {
  platform.screen = {1600, 2560, 280};
  enginetest::LogCapture log;
  StartOnLoading();
  EXPECT_FALSE(ObjShown("LoadingBkgPhone"));
  EXPECT_TRUE(ObjShown("LoadingBkgTablet"));
  EXPECT_TRUE(Logged(log, "📱 Detected tablet -> showing bkgImgs[1]"));
  auto* glow = Comp<engine::ImageVisual>("LoadingGlow");
  ASSERT_TRUE(glow);
  auto* logo = Find("LoadingLogo");
  std::vector<float> peaks, troughs;
  for (int pulse = 0; pulse < 4; ++pulse) {
    Frames(30);
    peaks.push_back(glow->color.a);
    Frames(30);
    troughs.push_back(glow->color.a);
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(peaks[static_cast<size_t>(i)], 1.f, 0.04f) << i;
    EXPECT_NEAR(troughs[static_cast<size_t>(i)], 0.f, 0.04f) << i;
  }
  Frames(20);
  EXPECT_FLOAT_EQ(glow->color.a, 0.f) << "four pulses, then dark";
  EXPECT_GT(logo->LocalScale().x, 1.01f) << "the logo zooms slowly";
  EXPECT_LT(logo->LocalScale().x, 1.05f);
  // "Loading" gives way to "get ready" at 3.2 s.
  EXPECT_FALSE(ObjShown("LoadingCaption"));
  EXPECT_TRUE(ObjShown("ReadyCaption"));
}

// A fresh install has no highest block yet: the plate shows the block to
// reach and the level, and no 0 in a tile; the first block kept brings the
// left side in.
TEST_F(Loading, AFreshInstallsPlateShowsNoHighestBlockUntilOneIsKept) {
  Start();
  EXPECT_EQ(Prefs().GetString(PrefKeys::HighestBlockFormatted, "0"), "0");
  for (const char* side : {"HighestCaption", "HighestTile", "NextArrow"}) EXPECT_FALSE(ObjShown(side)) << side;
  EXPECT_TRUE(ObjShown("NextTile"));
  EXPECT_EQ(TextOf("NextTile/Value"), "4");
  EXPECT_TRUE(ObjShown("LevelValue"));
  Prefs().SetInt(PrefKeys::HighestBlockValue, 8);
  Prefs().SetString(PrefKeys::HighestBlockFormatted, "8");
  Frames(1);
  for (const char* side : {"HighestCaption", "HighestTile", "NextArrow"}) EXPECT_TRUE(ObjShown(side)) << side;
  EXPECT_EQ(TextOf("HighestTile/Value"), "8");
}

TEST_F(Loading, TheHomePageShowsTheBlocksAndTheLevelAndOpensItsDigitPanelFromThreeDigits) {
  enginetest::LogCapture log;
  Start([] {
    Prefs().SetInt(PrefKeys::HighestBlockValue, 64);
    Prefs().SetString(PrefKeys::HighestBlockFormatted, "64");
    Prefs().SetInt(PrefKeys::PlayerLevel, 3);
  });
  EXPECT_EQ(TextOf("LevelValue"), " - 3");
  EXPECT_EQ(TextOf("HighestTile/Value"), "64");
  EXPECT_EQ(TextOf("NextTile/Value"), "128");
  EXPECT_FALSE(Shown("DigitPanel")) << "64: two digits";
  TearDown();

  Start([] {
    Prefs().SetInt(PrefKeys::HighestBlockValue, 128);
    Prefs().SetString(PrefKeys::HighestBlockFormatted, "128");
  });
  EXPECT_TRUE(Shown("DigitPanel")) << "128 on a new home page: at once";
  EXPECT_TRUE(Logged(log, "🔔 Digit transition detected! 0 → 3"));
  EXPECT_EQ(TextOf("DigitLine"), "Your blocks reach 3 digits!");
  EXPECT_EQ(TextOf("DigitGoal"), "Next goal: 1024");
  ASSERT_TRUE(Tap("DigitCloseButton"));
  Frames(30);
  EXPECT_FALSE(Shown("DigitPanel"));
  Prefs().SetInt(PrefKeys::HighestBlockValue, 512);
  Frames(2);
  EXPECT_FALSE(Shown("DigitPanel")) << "once per digit count";
  Prefs().SetInt(PrefKeys::HighestBlockValue, 1024);
  Frames(2);
  EXPECT_TRUE(Shown("DigitPanel"));
  // Its play button closes it and starts the game.
  ASSERT_TRUE(Tap("DigitPlayButton"));
  Frames(30);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("DigitPanel"));
  // Open when the menu goes (a script's tap on the play button behind it),
  // it goes with the menu.
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(10);
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(30);
  Prefs().SetInt(PrefKeys::HighestBlockValue, 16384);
  Frames(2);
  ASSERT_TRUE(Shown("DigitPanel"));
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(30);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("DigitPanel"));
}

TEST_F(Loading, TheDailyIconHidesForTodaysClaimAndComesBackWithTheNextDate) {
  Start(
      [] {
        Prefs().SetInt(PrefKeys::HasClaimedToday, 1);
        Prefs().SetString(PrefKeys::LastClaimDate, "2026-03-10 00:05:00");
      },
      {2026, 3, 10, 23, 59, 50});
  engine::SceneObject* icon = MenuPanel::instance->iconPng;
  EXPECT_FALSE(icon->ActiveSelf());
  ASSERT_TRUE(FramesUntil([&] { return engine::WallClock::LocalNow().day == 11; }, 600));
  EXPECT_TRUE(icon->ActiveSelf()) << "from the first frame of the new date";
  // The ring of the daily gift breathes between half and full.
  auto* ring = Comp<engine::FadeGroup>("DailyGlow");
  ASSERT_TRUE(ring);
  float low = 1, high = 0;
  for (int i = 0; i < 120; ++i) {
    Frames(1);
    low = std::min(low, ring->alpha);
    high = std::max(high, ring->alpha);
  }
  EXPECT_NEAR(low, 0.5f, 0.03f);
  EXPECT_NEAR(high, 1.f, 0.03f);
}

}  // namespace
