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

// Day 4 (100 gems and an undo) pressed for seconds before midnight, single
// or doubled, the video ending before or after midnight, watched or closed
// early: the popup says what was paid, the day paid is the day ticked, and
// the cycle goes on from it. The bar's label counts claims, over a break too.
TEST_F(DailyScreen, APopupSaysWhatWasPaidAndAClaimAcrossMidnightPaysTheDayPressedFor) {
  struct Case {
    const char* what;
    int multiplier;
    bool midnightDuringVideo, watched;
    const char* popup;  // nullptr: no popup
    int coins, undos;
    bool dayFourTicked;
    int dayAfter;  // the current day index once the screen has settled
    const char* label;
  } cases[] = {
      {"single", 1, false, true, "+100 DIAMONDS + POWER-UPS", 100, 1, true, 3, "Gifts collected: 4/7"},
      {"doubled", 2, false, true, "+200 DIAMONDS + POWER-UPS", 200, 2, true, 3, "Gifts collected: 4/7"},
      // Pressed on the 10th: day 4 is paid for the 10th, and the 11th opens
      // day 5 at once.
      {"doubled over midnight", 2, true, true, "+200 DIAMONDS + POWER-UPS", 200, 2, true, 4, "Gifts collected: 4/7"},
      // Not watched: nothing paid, and the 10th went by unclaimed.
      {"closed early over midnight", 2, true, false, nullptr, 0, 0, false, 0, "Gifts collected: 3/7"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FakeVideos videos;
    Start(
        [] {
          for (const char* key : {PrefKeys::Coins, PrefKeys::UndoTip, PrefKeys::HasClaimedToday})
            Prefs().SetInt(key, 0);
          Returning();
          Prefs().SetInt(PrefKeys::CurrentDayIndex, 3);
          Prefs().SetInt(PrefKeys::TotalDaysClaimed, 3);
          Prefs().SetString(PrefKeys::LastClaimDate, "2026-03-10 08:00:00");
        },
        {2026, 3, 10, 23, 59, 40});
    Base::rewardedVideos = &videos;
    Open();
    ASSERT_EQ(Day(), 3);
    ASSERT_TRUE(Tap(c.multiplier == 2 ? "DoubleClaimButton" : "ClaimButton"));
    if (c.multiplier == 2) {
      EXPECT_EQ(Coins(), 0) << "nothing before the video";
      if (c.midnightDuringVideo) {
        WallClock::Advance(30);
        Frames(5);
      }
      ASSERT_TRUE(c.watched ? videos.complete : videos.fail);
      (c.watched ? videos.complete : videos.fail)();
      videos.complete = videos.fail = nullptr;
    }
    Frames(2);
    EXPECT_EQ(Coins(), c.coins);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::UndoTip, 0), c.undos);
    if (c.popup) {
      EXPECT_TRUE(ObjShown("DayPopup4"));
      EXPECT_EQ(TextOf("DayPopup4/Line"), c.popup);
    } else {
      EXPECT_FALSE(ObjShown("DayPopup4"));
    }
    EXPECT_EQ(TickShown(4), c.dayFourTicked);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::TickActive(3), 0), c.dayFourTicked ? 1 : 0);
    for (int day : {1, 2, 3, 5, 6, 7}) EXPECT_FALSE(TickShown(day)) << day;
    EXPECT_EQ(Day(), c.dayAfter);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentDayIndex, -1), c.dayAfter);
    EXPECT_EQ(TextOf("DailyStreak"), c.label);
    TearDown();
  }
}

// A claimed day's tick and the power-ups' badges leave the card's numbers
// (its day and its amount) in sight, and the badges each other and the pile.
TEST_F(DailyScreen, NothingOnADayCardCoversItsNumbers) {
  Start([] {
    for (int i = 0; i < 7; ++i) Prefs().SetInt(PrefKeys::TickActive(i), 1);
  });
  Open();
  for (int day = 1; day <= 7; ++day) {
    SCOPED_TRACE(day);
    engine::SceneObject* card = Find("DayCard" + std::to_string(day));
    ASSERT_TRUE(card);
    ASSERT_TRUE(TickShown(day));
    std::vector<engine::SceneObject*> numbers = {card->Find("DayLabel", false)}, covers = {card->Find("Tick", false)};
    if (engine::SceneObject* amount = card->Find("Amount", false)) numbers.push_back(amount);
    if (engine::SceneObject* pile = card->Find("Gems", false)) numbers.push_back(pile);  // the badges keep off it
    for (const char* extra : {"Extraicon_hint", "Extraicon_hammer", "Extraicon_undo"})
      if (engine::SceneObject* badge = card->Find(extra, false)) covers.push_back(badge);
    for (size_t i = 0; i < covers.size(); ++i) {
      for (engine::SceneObject* n : numbers) {
        if (i == 0 && n->Name() == "Gems") continue;  // the tick goes over the pile
        EXPECT_FALSE(WorldBox(covers[i]).Overlaps(WorldBox(n))) << covers[i]->Name() << " over " << n->Name();
      }
      for (size_t j = i + 1; j < covers.size(); ++j)
        EXPECT_FALSE(WorldBox(covers[i]).Overlaps(WorldBox(covers[j]))) << covers[i]->Name() << " over "
                                                                         << covers[j]->Name();
    }
  }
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
  // A clock set back changes nothing, and the countdown runs to the day
  // after the claim: three days and some fifteen hours.
  Close();
  NextDays(-3);
  Open();
  EXPECT_EQ(Day(), 0);
  EXPECT_FALSE(Usable("ClaimButton"));
  EXPECT_EQ(TextOf("ComeBackCountdown").substr(0, 16), "Next gift in 86:") << TextOf("ComeBackCountdown");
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
    EXPECT_EQ(TextOf("DayPopup7/Line"), "+" + std::to_string(Coins()) + " DIAMONDS + POWER-UPS") << "the draw, doubled";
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
