// The result screen: the best score, the count-up and its sounds, the
// forgotten game, the rating or the interstitial gate, the rescues and their
// lock, continue, the way home, the back key and taps that come twice or
// too late.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/BridgeMessages.h"
#include "ads/KelmarAdsInstance.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/PassPanel.h"
#include "app/screens/RatePanel.h"
#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "app/shell/UIManager.h"
#include "tests/app/screens/ResultScreensUtil.h"

using engine::Prefs;

namespace screentest {
namespace {

class ResultScreen : public ResultScreensTest {
 protected:
  PassPanel* Pass() { return Root()->passPanel; }
  // The count-up runs to its end (0.2 s, 61 frames, 0.1 s).
  void CountUp() { Frames(100); }
  int Tiles() {
    int n = 0;
    for (auto& column : Game::main->dots)
      for (Dot* d : column) n += d != nullptr;
    return n;
  }
  bool RescueLocked() {
    auto* button = Find("RescueButton")->GetComponent<engine::PushButton>();
    return ObjShown("RescueLock") && !button->IsActiveAndEnabled();
  }
  static void Rated() { Prefs().SetInt(PrefKeys::Rated, 4); }
};

TEST_F(ResultScreen, TheBestScoreIsRaisedWhenBeatenAndTheFinishedGameForgotten) {
  struct Case {
    int64_t best;
    int score;
    bool newBest;
    const char* bestText;  // the best label, when it shows
  };
  const Case cases[] = {
      {-1, 0, true, ""},  // the first finished game is always a best
      {1000, 1234, true, ""},
      {1234, 1234, false, "Best:1,234"},  // equal is no new best
      {25000, 1234, false, "Best:25,000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.best);
    PlayToTheEnd(c.score, c.best);
    ASSERT_TRUE(Shown("PassPanel"));
    EXPECT_FALSE(Shown("GamePanel"));
    const int64_t best = c.newBest ? c.score : c.best;
    EXPECT_EQ(GameUser::Instance().bestRecord, best);
    EXPECT_EQ(ObjShown("PassBest"), !c.newBest);
    EXPECT_EQ(ObjShown("PassNewBest"), c.newBest);
    if (!c.newBest) {
      EXPECT_EQ(Pass()->labBest->text, c.bestText);
    }
    // Forgotten, with the best kept in the stored record, and the next game
    // may be offered the revive.
    EXPECT_TRUE(GameUser::Instance().lastGames.empty());
    EXPECT_TRUE(GameUser::Instance().isNewGame);
    auto stored = GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->bestRecord, best);
    EXPECT_TRUE(stored->lastGames.empty());
    EXPECT_EQ(AdsSent(KelmarAds::KA_ADD_UM_EVENT), std::vector<std::string>{ads::GameOverEventMessage(best)});
    // The title waits for the count-up.
    EXPECT_FALSE(ObjShown("PassTitle"));
    CountUp();
    EXPECT_TRUE(ObjShown("PassTitle"));
    EXPECT_EQ(Pass()->labTitle->text, "AWESOME!");
    EXPECT_EQ(Pass()->labNow->text, c.score == 0 ? "0" : "1,234");
    TearDown();
  }
}

TEST_F(ResultScreen, TheCountUpShowsEachStepForOneFrameWithItsSounds) {
  PlayToTheEnd(59, 100);
  EXPECT_TRUE(Playing("levelcomplete"));
  EXPECT_FALSE(Playing("sfx_score"));
  // What the label shows is what is drawn.
  platform.drawing = true;
  const float scorePixels = Pass()->labNow->fontSize * 0.4f;  // the canvas is drawn at half size
  std::vector<std::string> shown;
  for (int frame = 0; frame < 100; ++frame) {
    Frames(1);
    // The count starts in the frame that starts its sound.
    if (shown.empty() && !Playing("sfx_score")) continue;
    for (const auto& t : platform.texts)
      if (t.bold && t.pixelSize > scorePixels && t.utf8.find_first_not_of("0123456789,") == std::string::npos)
        shown.push_back(t.utf8);
  }
  ASSERT_GE(shown.size(), 61u);
  std::vector<std::string> expected = {"0"};
  for (int i = 1; i <= 60; ++i) expected.push_back(std::to_string(59 * i / 60));
  EXPECT_EQ(std::vector<std::string>(shown.begin(), shown.begin() + 61), expected);
  for (size_t i = 61; i < shown.size(); ++i) EXPECT_EQ(shown[i], "59");
  EXPECT_EQ(Pass()->cacheGameAdRet, 1);
}

TEST(ResultCount, TextsOfTheLargestScores) {
  EXPECT_EQ(PassPanel::CountText(59, 0), "0");
  EXPECT_EQ(PassPanel::CountText(59, 1), "0");
  EXPECT_EQ(PassPanel::CountText(1234567, 30), "617,283");
  // No product overflows on the way.
  EXPECT_EQ(PassPanel::CountText(INT64_MAX, 60), "9,223,372,036,854,775,807");
  EXPECT_EQ(PassPanel::CountText(INT64_MAX, 59), "9,069,649,169,573,862,876");
}

TEST_F(ResultScreen, AfterTheCountTheUnratedAreAskedToRateAndTheRatedMeetTheGate) {
  PlayToTheEnd(300, 100);
  CountUp();
  EXPECT_TRUE(Shown("RatePanel"));
  EXPECT_EQ(GateRequests(), 0);
  TearDown();

  StartGame([] {
    KeepStuckGame(300, 100);
    Rated();
  });
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  CountUp();
  EXPECT_FALSE(Shown("RatePanel"));
  EXPECT_EQ(GateRequests(), 1);
}

TEST_F(ResultScreen, TheFifthRescueLocksTheButton) {
  StartGame([] {
    KeepStuckGame(777, 100);
    Rated();
    Prefs().SetInt(PrefKeys::RescueCount, 4);
  });
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  CountUp();
  EXPECT_FALSE(RescueLocked());
  EXPECT_EQ(Pass()->textCount->text, "1");
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueLeft, -9), 1);

  // The fifth rescue (what it does to the board: FinishedGameTest.cpp); a
  // second tap in the same frame is not a sixth.
  ASSERT_TRUE(Tap("RescueButton"));
  Tap("RescueButton");
  Pass()->OnGoOn2();
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, 0), 5);
  EXPECT_FALSE(Shown("PassPanel"));
  EXPECT_TRUE(Shown("GamePanel"));
  Frames(60);

  // The next result screen shows the lock at once; a press only confirms it.
  EndGameNow();
  ASSERT_TRUE(Shown("PassPanel"));
  CountUp();
  EXPECT_TRUE(RescueLocked());
  EXPECT_EQ(Pass()->textCount->text, "");
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueLeft, -9), 0);
  EXPECT_FALSE(Tap("RescueButton"));
  Pass()->OnGoOn2();
  EXPECT_TRUE(Shown("PassPanel"));
  EXPECT_TRUE(RescueLocked());
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, 0), 5);
}

TEST_F(ResultScreen, ContinueDoesNotCountAndARescueOnASparseBoardClearsWhatThereIs) {
  StartGame([] {
    KeepStuckGame(500, 100);
    Rated();
  });
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  CountUp();
  // A board left with five tiles.
  Game* board = Game::main;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y)
      if (x > 0 || y > 4) board->SetCell(x, y, -1);
  ASSERT_EQ(Tiles(), 5);
  ASSERT_TRUE(Tap("ContinueButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, 0), 0);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_EQ(Tiles(), 35);
  Frames(30);
  EXPECT_EQ(Root()->gamePanel->targetScore, 500);
}

TEST_F(ResultScreen, TheBackKeyWaitsForTheCountAndTheRatingThenGoesHome) {
  PlayToTheEnd(100, 1000);
  BackKey();  // counting: nothing
  EXPECT_TRUE(Shown("PassPanel"));
  CountUp();
  ASSERT_TRUE(Shown("RatePanel"));
  BackKey();  // the rating shows: nothing
  Frames(2);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "TopPanel", "PassPanel", "RatePanel"}));
  ASSERT_TRUE(Tap("LaterButton"));
  Frames(30);
  BackKey();
  Frames(2);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  // The next game starts afresh at 0; the best stays.
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_EQ(Root()->gamePanel->targetScore, 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -9), 0);
  EXPECT_EQ(GameUser::Instance().bestRecord, 1000);
}

TEST_F(ResultScreen, ButtonsWaitForTheCountAndTapsWhileLeavingDoNothing) {
  StartGame([] {
    KeepStuckGame(100, 1000);
    Rated();
  });
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  // During the count every button is refused.
  for (const char* name : {"RescueButton", "ContinueButton", "CloseButton"}) Tap(name);
  Frames(1);
  EXPECT_TRUE(Shown("PassPanel"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, 0), 0);
  CountUp();
  // Home, then the rescue and home again before the switch has happened.
  ASSERT_TRUE(Tap("CloseButton"));
  Tap("RescueButton");
  Tap("CloseButton");
  Frames(2);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RescueCount, 0), 0);
}

TEST_F(ResultScreen, TheSettingsComeBackHere) {
  PlayToTheEnd(100, 1000);
  ASSERT_TRUE(FramesUntil([] { return !UIManager::selfInstance->passPanel->isEnd; }, 300));
  ASSERT_TRUE(Tap("ResultSettingsButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
  engine::SceneObject* scoreObj = Find("PassScore");
  auto* label = scoreObj ? scoreObj->GetComponent<engine::TextVisual>() : nullptr;
  ASSERT_TRUE(label);
  const std::string score = label->text;
  ASSERT_TRUE(Tap("SettingsBackButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") && !Shown("SettingPanel"); }, 60));
  // Back from the settings the result stands: no second count-up.
  Frames(5);
  EXPECT_EQ(label->text, score);
}

// The game-over event and the progress snapshot go once for each end of
// play: not again when the result shows again after the settings or the
// leaderboard over it; a game continued and ended again reports its new end.
TEST_F(ResultScreen, EachEndOfPlayIsReportedOnceHoweverOftenTheResultShows) {
  const auto snapshots = [this] {
    const std::string lines = platform.ReadFile(platform.Dir() / "analytics.jsonl").value_or("");
    int n = 0;
    for (size_t at = lines.find("\"event\":\"log_user_game_data\""); at != std::string::npos;
         at = lines.find("\"event\":\"log_user_game_data\"", at + 1))
      ++n;
    return n;
  };
  StartGame([] {
    KeepStuckGame(100, 1000);
    Rated();
  });
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  CountUp();
  const std::vector<std::string> once = {ads::GameOverEventMessage(1000)};
  EXPECT_EQ(AdsSent(KelmarAds::KA_ADD_UM_EVENT), once);
  EXPECT_EQ(snapshots(), 1);

  ASSERT_TRUE(Tap("ResultSettingsButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
  ASSERT_TRUE(Tap("SettingsBackButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") && !Shown("SettingPanel"); }, 60));
  ASSERT_TRUE(FramesUntil([this] { return !Pass()->isEnd; }, 300));
  ASSERT_TRUE(Tap("RankButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("LeaderboardPanel"); }, 60));
  BackKey();
  ASSERT_TRUE(FramesUntil([this] { return !Shown("LeaderboardPanel"); }, 60));
  ASSERT_TRUE(Shown("PassPanel"));
  Frames(5);
  EXPECT_EQ(AdsSent(KelmarAds::KA_ADD_UM_EVENT), once);
  EXPECT_EQ(snapshots(), 1);

  // Played on and lost again: a second end, reported once more.
  ASSERT_TRUE(Tap("ContinueButton"));
  ASSERT_TRUE(Shown("GamePanel"));
  Frames(30);
  EndGameNow();
  ASSERT_TRUE(Shown("PassPanel"));
  EXPECT_EQ(AdsSent(KelmarAds::KA_ADD_UM_EVENT), (std::vector<std::string>{once[0], once[0]}));
  EXPECT_EQ(snapshots(), 2);
}

TEST_F(ResultScreen, ShareOffersTheLinkThroughTheShareSheetOrCopiesItWithANotice) {
  const std::string link = "Check this link: " + AppSettings::Get().facebookPage;
  for (const bool sheet : {true, false}) {
    SCOPED_TRACE(sheet ? "share sheet" : "no share sheet");
    platform.shareSheet = sheet;
    platform.shared.clear();
    platform.SetClipboard("");
    PlayToTheEnd(100, 1000);
    CountUp();
    ASSERT_TRUE(ObjShown("ShareButton"));
    EXPECT_FALSE(ObjShown("ShareCopiedNotice"));
    native->sent.clear();
    ASSERT_TRUE(Tap("ShareButton"));
    // The native side hears of it as before.
    ASSERT_EQ(native->sent.size(), 1u);
    EXPECT_EQ(native->sent[0].first, KelmarNative::KN_SHOWSHARE);
    if (sheet) {
      EXPECT_EQ(platform.shared, (std::vector<std::pair<std::string, std::string>>{{"Check this out!", link}}));
      EXPECT_EQ(platform.Clipboard(), "");
      EXPECT_FALSE(ObjShown("ShareCopiedNotice"));
    } else {
      EXPECT_EQ(platform.Clipboard(), link);
      EXPECT_TRUE(ObjShown("ShareCopiedNotice"));
      // It covers none of the screen's controls.
      for (const char* control : {"RescueButton", "ContinueButton", "CloseButton", "RankButton", "ShareButton",
                                  "ResultSettingsButton", "CoinsVideoButton"})
        EXPECT_FALSE(WorldBox("ShareCopiedNotice").Overlaps(WorldBox(control))) << control;
      Seconds(1.9);
      EXPECT_TRUE(ObjShown("ShareCopiedNotice"));
      Seconds(0.2);
      EXPECT_FALSE(ObjShown("ShareCopiedNotice"));
      // Shown again and the screen left at once: the notice goes with it.
      ASSERT_TRUE(Tap("ShareButton"));
      EXPECT_TRUE(ObjShown("ShareCopiedNotice"));
      ASSERT_TRUE(Tap("CloseButton"));
      ASSERT_TRUE(FramesUntil([this] { return !Shown("PassPanel"); }));
      EXPECT_FALSE(Find("ShareCopiedNotice")->ActiveSelf());
    }
  }
}

// The rank button opens the leaderboard over the result screen, with the
// player's row among the others; the back key then closes the leaderboard
// only.
TEST_F(ResultScreen, TheRankButtonOpensTheLeaderboardOverTheResult) {
  StartGame([] {
    KeepStuckGame(100, 1000);
    Rated();
  });
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  CountUp();
  ASSERT_FALSE(Shown("RatePanel"));
  ASSERT_TRUE(ObjShown("RankButton"));
  ASSERT_TRUE(Tap("RankButton"));
  Frames(20);
  EXPECT_TRUE(Shown("LeaderboardPanel"));
  EXPECT_TRUE(Shown("PassPanel"));
  // No service in this build: the player among nine local rows, ranked by
  // score, the player's own row highlighted with the game's score and the
  // highest block.
  const auto rows = Root()->leaderboardPanel->display->ShownRows();
  ASSERT_EQ(rows.size(), 10u);
  int own = 0;
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rank, std::to_string(i + 1));
    if (!rows[i].highlighted) continue;
    ++own;
    EXPECT_EQ(rows[i].name, "Guest_\xE2\x80\xA6");
    EXPECT_EQ(rows[i].block, Prefs().GetString(PrefKeys::HighestBlockFormatted, "")) << "the board's highest, 128";
    EXPECT_EQ(rows[i].score, "100") << "the game's score";
  }
  EXPECT_EQ(own, 1);
  EXPECT_TRUE(ObjShown("LeaderboardList")) << "the rows are on the screen";
  // The popup closes in two steps of 0.2 s.
  BackKey();
  Frames(30);
  EXPECT_FALSE(Shown("LeaderboardPanel"));
  EXPECT_TRUE(Shown("PassPanel")) << "the back key closed the leaderboard, not the result";
  BackKey();
  Frames(30);
  EXPECT_TRUE(Shown("MenuPanel"));
}

}  // namespace
}  // namespace screentest
