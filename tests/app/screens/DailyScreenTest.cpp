// The daily-reward screen in the whole scene: the first showing, single and
// doubled claims, the cycle over calendar days (advance, break, the seventh
// day and its restart), the day popup on real time, the home menu's hint,
// the once-a-day video of the seventh day's marker, and the daily button.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

#include "ads/Base.h"
#include "app/screens/MenuPanel.h"
#include "app/store/PrefKeys.h"
#include "economy/DailyButton.h"
#include "economy/DailyOffer.h"
#include "economy/RewardedIncreament.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using engine::WallClock;
using screentest::FakeVideos;
using screentest::ScreenTest;

constexpr int64_t kDay = 86400;

class DailyScreen : public ScreenTest {
 protected:
  DailyOffer& Daily() { return screentest::Must(Comp<DailyOffer>("DailyOffer"), "DailyOffer"); }
  // Opens the daily screen from the home menu and lets it settle.
  void Open() {
    ASSERT_TRUE(Tap("DailyButton"));
    Frames(30);
    ASSERT_TRUE(Shown("DailyOffer"));
  }
  void Close() {
    ASSERT_TRUE(Tap("DailyCloseButton"));
    Frames(30);
    ASSERT_FALSE(Shown("DailyOffer"));
  }
  // Opens the screen, claims single and closes it again.
  void ClaimToday() {
    Open();
    ASSERT_TRUE(Usable("ClaimButton")) << Prefs().GetString(PrefKeys::LastClaimDate, "");
    ASSERT_TRUE(Tap("ClaimButton"));
    Frames(2);
    Close();
  }
  void NextDays(int days) {
    WallClock::Advance(days * kDay);
    Frames(1);
  }
  static int Coins() { return Prefs().GetInt(PrefKeys::Coins, 0); }
  int Day() { return Daily().currentDayIndex; }
  static std::vector<int> Stocks() {
    return {Prefs().GetInt(PrefKeys::LightTip, 0), Prefs().GetInt(PrefKeys::RemoveTip, 0),
            Prefs().GetInt(PrefKeys::UndoTip, 0)};
  }
  bool TickShown(int day) { return ObjShown("DayCard" + std::to_string(day) + "/Tick"); }
  // A returning player past the first-launch bonus, so that the stocks count
  // only the daily rewards.
  static void Returning() { Prefs().SetInt(PrefKeys::FirstTimeRewardGiven, 1); }
};

TEST_F(DailyScreen, TheFirstShowingWaitsOnDayOneAndASingleClaimPaysItsRow) {
  Start(Returning);
  EXPECT_TRUE(MenuPanel::instance->iconPng->ActiveSelf()) << "nothing claimed yet: the hint shows";
  Open();
  EXPECT_EQ(Prefs().GetString(PrefKeys::LastClaimDate, "").substr(0, 17), "2026-03-10 12:00:") << "first seen now";
  EXPECT_EQ(Day(), 0);
  EXPECT_TRUE(Usable("ClaimButton"));
  EXPECT_FALSE(ObjShown("DoubleClaimButton")) << "no video to double with";
  EXPECT_FALSE(ObjShown("ComeBackPanel"));
  EXPECT_EQ(TextOf("Calendar/Day"), "10");
  EXPECT_EQ(TextOf("Calendar/Month"), "Mar");

  ASSERT_TRUE(Tap("ClaimButton"));
  Frames(1);
  EXPECT_EQ(Coins(), 10);
  EXPECT_EQ(Stocks(), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), 1);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::HasClaimedToday, 0), 1);
  EXPECT_TRUE(ObjShown("ComeBackPanel"));
  EXPECT_FALSE(ObjShown("ClaimButton"));
  EXPECT_TRUE(TickShown(1));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TickActive(0), 0), 1);
  EXPECT_FALSE(MenuPanel::instance->iconPng->ActiveSelf()) << "the hint goes with the claim";
  // Pressed again (a script, a double tap): the hidden button pays nothing.
  EXPECT_FALSE(Tap("ClaimButton"));
  Daily().claimButton->Click();
  EXPECT_EQ(Coins(), 10);
}

TEST_F(DailyScreen, TheDoubleClaimPaysTwiceOnlyAfterAWatchedVideo) {
  FakeVideos videos;
  Start([] {
    Returning();
    Prefs().SetInt(PrefKeys::CurrentDayIndex, 1);  // day 2: 25 gems and a hint
    Prefs().SetString(PrefKeys::LastClaimDate, "2026-03-10 08:00:00");
  });
  Base::rewardedVideos = &videos;
  Open();
  ASSERT_TRUE(Usable("DoubleClaimButton"));
  ASSERT_TRUE(Tap("DoubleClaimButton"));
  EXPECT_EQ(videos.shows, 1);
  EXPECT_EQ(Coins(), 0) << "nothing before the video has been watched";
  ASSERT_TRUE(videos.fail);
  videos.fail();
  Frames(1);
  EXPECT_EQ(Coins(), 0);
  EXPECT_TRUE(Usable("ClaimButton"));
  ASSERT_TRUE(Tap("DoubleClaimButton"));
  videos.complete();
  Frames(1);
  EXPECT_EQ(Coins(), 50);
  EXPECT_EQ(Stocks(), (std::vector<int>{2, 0, 0}));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), 1);
  EXPECT_TRUE(ObjShown("ComeBackPanel"));
  EXPECT_FALSE(ObjShown("DoubleClaimButton"));
  // A video that ends twice, or after the day has been claimed, pays once.
  videos.complete();
  EXPECT_EQ(Coins(), 50);
  // Without a ready video the button is not offered at all.
  NextDays(1);
  videos.ready = false;
  Frames(1);
  EXPECT_TRUE(Usable("ClaimButton"));
  EXPECT_FALSE(ObjShown("DoubleClaimButton"));
}

TEST_F(DailyScreen, AClaimMovesTheCycleOnOnceOnALaterDayAndAnUnclaimedDayBreaksIt) {
  Start(Returning);
  ClaimToday();
  // Two calendar days later the cycle goes on at day 2: no break.
  NextDays(2);
  EXPECT_TRUE(MenuPanel::instance->iconPng->ActiveSelf());
  Open();
  EXPECT_EQ(Day(), 1);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::HasClaimedToday, 1), 0);
  EXPECT_TRUE(TickShown(1)) << "the claimed day keeps its tick";
  EXPECT_EQ(Daily().dailyButtons[1]->sprite, "daily_card_on") << "day 2 is the day to claim";
  EXPECT_TRUE(Usable("ClaimButton"));
  Close();
  EXPECT_TRUE(MenuPanel::instance->iconPng->ActiveSelf()) << "opened but not claimed: still to claim";
  // Within one life of the screen a day moves on or breaks at most once
  // between two claims: the next day changes nothing yet.
  NextDays(1);
  Open();
  EXPECT_EQ(Day(), 1);
  Close();
  TearDown();

  // Back the day after that, in a new run: day 2 went by unclaimed, so the
  // cycle is back at day 1.
  Start(nullptr, {2026, 3, 14, 9, 0, 0});
  Open();
  EXPECT_EQ(Day(), 0);
  EXPECT_FALSE(TickShown(1));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TickActive(0), 1), 0);
  EXPECT_EQ(Daily().dailyButtons[0]->sprite, "daily_card_on");
  EXPECT_EQ(Daily().dailyButtons[1]->sprite, "daily_card_on") << "a day reached keeps its look";
  ASSERT_TRUE(Tap("ClaimButton"));
  EXPECT_EQ(Coins(), 20) << "day 1 again";
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), 2) << "the counter goes on over a break";
  // A clock set back changes nothing.
  Close();
  NextDays(-3);
  Open();
  EXPECT_EQ(Day(), 0);
  EXPECT_FALSE(Usable("ClaimButton"));
}

TEST_F(DailyScreen, SevenDaysInARowPayTheTableThenTheBonusAndTheCycleStartsAgain) {
  Start(Returning);
  const int coins[] = {10, 25, 50, 100, 200, 300};
  int expected = 0;
  for (int day = 0; day < 6; ++day) {
    ClaimToday();
    expected += coins[day];
    EXPECT_EQ(Coins(), expected) << "day " << day + 1;
    EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), day + 1);
    NextDays(1);
  }
  EXPECT_EQ(Stocks(), (std::vector<int>{2, 3, 2})) << "the rows' power-ups";
  Open();
  EXPECT_EQ(Day(), 6);
  EXPECT_EQ(TextOf("Calendar/Day"), "16") << "the calendar keeps up";
  ASSERT_TRUE(Tap("ClaimButton"));
  const int bonus = Coins() - expected;
  const std::vector<int> stocks = Stocks();
  EXPECT_TRUE((bonus == 250 && stocks == std::vector<int>{3, 4, 3}) ||
              (bonus == 500 && stocks == std::vector<int>{4, 5, 4}))
      << bonus;
  EXPECT_EQ(Prefs().GetInt(PrefKeys::SelectedDailyReward, 0), 777);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::HasCompletedCycle, 0), 1);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), 7);
  for (int day = 1; day <= 7; ++day) EXPECT_TRUE(TickShown(day)) << day;
  Close();

  // The next day restarts the cycle: day 1, no ticks, the cards as built.
  NextDays(1);
  Open();
  EXPECT_EQ(Day(), 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::HasCompletedCycle, 1), 0);
  for (int day = 1; day <= 7; ++day) EXPECT_FALSE(TickShown(day)) << day;
  EXPECT_EQ(Daily().dailyButtons[0]->sprite, "daily_card_on");
  EXPECT_EQ(Daily().dailyButtons[3]->sprite, "daily_card");
  EXPECT_EQ(Daily().dailyButtons[6]->sprite, "daily_card7");
  EXPECT_EQ(Prefs().GetInt(PrefKeys::ButtonImage(3), 1), 0);
  ASSERT_TRUE(Tap("ClaimButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), 1) << "the counter after seven";
}

TEST_F(DailyScreen, AStoredDayCountAtTheEndOfItsRangeGoesOnWithTheCycle) {
  struct Case {
    int stored, after;
  } cases[] = {{std::numeric_limits<int>::max(), 1},
               {std::numeric_limits<int>::max() - 1, 7},
               {std::numeric_limits<int>::min(), 1}};
  int date = 10;  // each start a day later, with a reward to claim
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    Start(
        [&] {
          Returning();
          Prefs().SetInt(PrefKeys::TotalDaysClaimed, c.stored);
        },
        {2026, 3, date++, 12, 0, 0});
    ClaimToday();
    EXPECT_EQ(Prefs().GetInt(PrefKeys::TotalDaysClaimed, 0), c.after);
    TearDown();
  }
}

TEST_F(DailyScreen, TheLastDayDrawsEachBonusDoubledByTheVideo) {
  // Either 250 gems and one of each power-up, or 500 and two, doubled.
  bool rich = false, plain = false;
  for (uint32_t seed = 1; seed < 40 && !(rich && plain); ++seed) {
    FakeVideos videos;
    Start([] {
      // The store of the run before stays on the disk: each run starts from
      // the same state.
      Returning();
      Prefs().SetInt(PrefKeys::CurrentDayIndex, 6);
      Prefs().SetString(PrefKeys::LastClaimDate, "2026-03-10 08:00:00");
      for (const char* key : {PrefKeys::HasClaimedToday, PrefKeys::HasCompletedCycle, PrefKeys::Coins,
                              PrefKeys::LightTip, PrefKeys::RemoveTip, PrefKeys::UndoTip})
        Prefs().SetInt(key, 0);
    });
    Base::rewardedVideos = &videos;
    Open();
    engine::Random::InitState(seed);
    ASSERT_TRUE(Tap("DoubleClaimButton"));
    videos.complete();
    if (Coins() == 1000) {
      rich = true;
      EXPECT_EQ(Stocks(), (std::vector<int>{4, 4, 4}));
    } else {
      plain = true;
      EXPECT_EQ(Coins(), 500);
      EXPECT_EQ(Stocks(), (std::vector<int>{2, 2, 2}));
    }
    EXPECT_EQ(Prefs().GetInt(PrefKeys::SelectedDailyReward, 0), 777);
    TearDown();
  }
  EXPECT_TRUE(rich);
  EXPECT_TRUE(plain);
}

TEST_F(DailyScreen, TheDayPopupKeepsRealTimeWhileGameTimeStandsStill) {
  Start(Returning);
  Open();
  runtime->GetScene().Clock().timeScale = 0;
  engine::SceneObject* popup = Find("DayPopup1");
  const auto* group = Comp<engine::FadeGroup>("DayPopup1");
  ASSERT_TRUE(group);
  auto alpha = [group] { return group->alpha; };
  ASSERT_TRUE(Tap("ClaimButton"));
  EXPECT_TRUE(popup->ActiveSelf());
  Frames(17);
  EXPECT_LT(alpha(), 1.f);
  Frames(1);  // 0.3 s
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  EXPECT_FLOAT_EQ(popup->LocalScale().x, 1.f);
  Frames(72);  // held for 1.2 s
  EXPECT_FLOAT_EQ(alpha(), 1.f);
  Frames(9);
  EXPECT_GT(alpha(), 0.f);
  EXPECT_LT(alpha(), 1.f);
  EXPECT_LT(popup->LocalScale().x, 1.f);
  Frames(10);  // 1.8 s
  EXPECT_FALSE(popup->ActiveSelf());
  EXPECT_FLOAT_EQ(alpha(), 0.f);
  EXPECT_FLOAT_EQ(popup->LocalScale().x, 0.8f);
}

TEST_F(DailyScreen, TheSeventhDaysMarkerPaysBehindAVideoOnceADay) {
  FakeVideos videos;
  Start([] {
    Returning();
    Prefs().SetInt(PrefKeys::CurrentDayIndex, 6);
    Prefs().SetString(PrefKeys::LastClaimDate, "2026-03-10 08:00:00");
  });
  Base::rewardedVideos = &videos;
  Open();
  EXPECT_FALSE(ObjShown("DailyVideoButton"));
  ASSERT_TRUE(Tap("ClaimButton"));
  Frames(1);
  const int afterClaim = Coins();
  ASSERT_TRUE(Usable("DailyVideoButton")) << "the marker is set and a video is ready";
  ASSERT_TRUE(Tap("DailyVideoButton"));
  EXPECT_EQ(Coins(), afterClaim) << "nothing before the video";
  videos.complete();
  EXPECT_EQ(Coins(), afterClaim + 777);
  EXPECT_FALSE(Usable("DailyVideoButton"));
  Tap("DailyVideoButton");
  EXPECT_EQ(videos.shows, 1);
  // It rests 24 hours, counted from the press, and survives the screen.
  Close();
  WallClock::Advance(kDay - 60);
  Open();
  EXPECT_FALSE(Usable("DailyVideoButton"));
}

TEST_F(DailyScreen, AfterTheFullResetTheCycleStartsAtDayOne) {
  Start(Returning);
  for (int day = 0; day < 3; ++day) {
    ClaimToday();
    NextDays(1);
  }
  ASSERT_TRUE(Tap("SettingsButton"));
  Frames(30);
  ASSERT_TRUE(Tap("ResetButton"));
  Frames(30);
  ASSERT_TRUE(Tap("ResetConfirmButton"));
  Frames(60);
  ASSERT_TRUE(Shown("MenuPanel"));
  Open();
  EXPECT_EQ(Day(), 0);
  for (int day = 1; day <= 7; ++day) EXPECT_FALSE(TickShown(day)) << day;
  EXPECT_EQ(Daily().dailyButtons[1]->sprite, "daily_card");
  ASSERT_TRUE(Tap("ClaimButton"));
  EXPECT_EQ(Coins(), 10) << "day 1's reward, not day 4's";
}

TEST_F(DailyScreen, AStoredDateThatDoesNotReadCountsAsNone) {
  Start([] {
    Returning();
    Prefs().SetString(PrefKeys::LastClaimDate, "the tenth of March");
    Prefs().SetInt(PrefKeys::CurrentDayIndex, 3);
  });
  EXPECT_TRUE(MenuPanel::instance->iconPng->ActiveSelf());
  Open();
  EXPECT_EQ(Prefs().GetString(PrefKeys::LastClaimDate, "").substr(0, 17), "2026-03-10 12:00:");
  EXPECT_EQ(Day(), 3) << "no day has gone by";
  EXPECT_TRUE(Usable("ClaimButton"));
}

// The daily button on an object of its own: one press in 24 hours.
TEST_F(DailyScreen, ADailyButtonRestsTwentyFourHoursFromItsPress) {
  Start();
  engine::SceneObject* obj = runtime->GetScene().Find("Canvas")->CreateChild("TestDailyButton");
  auto* button = obj->AddComponent<engine::PushButton>();
  auto* once = obj->AddComponent<DailyButton>();
  button->AddOnClick([once] { once->OnButtonClick(); });
  Frames(1);
  auto showAt = [&](engine::CivilTime t) {
    obj->SetActive(false);
    WallClock::SetLocal(t);
    obj->SetActive(true);
    return button->Interactable();
  };
  EXPECT_TRUE(showAt({2026, 3, 10, 10, 0, 0}));
  button->Click();
  EXPECT_FALSE(button->Interactable());
  EXPECT_EQ(Prefs().GetString(PrefKeys::LastClickTime, ""), "2026-03-10 10:00:00");
  EXPECT_FALSE(showAt({2026, 3, 11, 9, 59, 59}));
  EXPECT_TRUE(showAt({2026, 3, 11, 10, 0, 0}));
  Prefs().SetString(PrefKeys::LastClickTime, "not a time");
  EXPECT_TRUE(showAt({2026, 3, 11, 10, 0, 0})) << "a press that does not read counts as none";
}

TEST(ShortBalance, PlainBelowAThousandThenOneDecimalAtMost) {
  const std::pair<int64_t, const char*> cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1K"},
      {1500, "1.5K"},
      {2000, "2K"},
      {1049, "1K"},
      {1050, "1.1K"},
      {999999, "1000K"},
      {1000000, "1M"},
      {2250000, "2.3M"},
      {1000000000, "1B"},
      {1500000000000, "1.5T"},
      {2147483647, "2.1B"},
      {-5, "-5"},
  };
  for (const auto& [coins, text] : cases) EXPECT_EQ(RewardedIncreament::ShortBalance(coins), text) << coins;
}

}  // namespace
