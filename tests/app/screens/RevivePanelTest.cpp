// The revive offer: its ten-second countdown, the video that holds it and
// revives the board, declining by button, time or back key, and answers
// that come too late.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "ads/Base.h"
#include "app/screens/PassPanel.h"
#include "app/screens/RevivePanel.h"
#include "tests/app/screens/ResultScreensUtil.h"

namespace screentest {
namespace {

class ReviveOffer : public ResultScreensTest {
 protected:
  void SetUp() override { Base::rewardedVideos = &videos; }
  RevivePanel* Revive() { return Root()->revivePanel; }
  std::string Count() { return Revive()->labCount->text; }
  void ExpectResultScreen() {
    EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "TopPanel", "PassPanel"}));
    EXPECT_EQ(Root()->prePanel, static_cast<BasePanel*>(Root()->gamePanel));
  }
  FakeVideos videos;
};

TEST_F(ReviveOffer, CountsDownFromTenAndLeadsToTheResultAtTen) {
  PlayToTheEnd(400, 10);
  ASSERT_TRUE(Shown("RevivePanel"));
  EXPECT_TRUE(Shown("GamePanel")) << "the board stays behind the offer";
  EXPECT_FALSE(GameUser::Instance().isNewGame) << "offered once a game";
  EXPECT_EQ(Count(), "10");
  // The video has gone after all: the press changes nothing and time goes on.
  videos.ready = false;
  ASSERT_TRUE(Tap("ReviveButton"));
  EXPECT_EQ(videos.shows, 0);
  Seconds(9.0);
  EXPECT_EQ(Count(), "1");
  Seconds(0.55);
  EXPECT_EQ(Count(), "0");
  Seconds(0.4);
  EXPECT_TRUE(Shown("RevivePanel"));
  Seconds(0.1);
  ExpectResultScreen();
  // Reached from the game screen: the best is kept, the game forgotten.
  EXPECT_EQ(GameUser::Instance().bestRecord, 400);
  EXPECT_TRUE(GameUser::Instance().lastGames.empty());
}

TEST_F(ReviveOffer, AWatchedVideoHoldsTheCountdownAndRevivesTheBoard) {
  PlayToTheEnd(400, 10);
  ASSERT_TRUE(Shown("RevivePanel"));
  ASSERT_TRUE(Tap("ReviveButton"));
  Tap("ReviveButton");
  EXPECT_EQ(videos.shows, 1) << "one video at a time";
  Seconds(15);
  EXPECT_TRUE(Shown("RevivePanel")) << "the countdown waits for the video";
  // Neither the button nor the back key leaves while it plays.
  Tap("DeclineButton");
  BackKey();
  Frames(2);
  EXPECT_TRUE(Shown("RevivePanel"));

  // Its reward revives the board (what the board then holds:
  // FinishedGameTest.cpp).
  videos.complete();
  Frames(2);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "GamePanel", "TopPanel"}));
  // The next end of this game goes straight to the result screen.
  EndGameNow();
  ExpectResultScreen();
}

TEST_F(ReviveOffer, AVideoNotWatchedToItsEndDeclinesAndALateRewardIsIgnored) {
  PlayToTheEnd(400, 10);
  ASSERT_TRUE(Tap("ReviveButton"));
  auto complete = videos.complete;
  videos.fail();
  Frames(2);
  ExpectResultScreen();
  complete();
  Frames(2);
  ExpectResultScreen();
  EXPECT_EQ(Game::main->status, PLAYSTATUS::STOP);
}

TEST_F(ReviveOffer, TheBackKeyAndADoubleTapDeclineOnce) {
  PlayToTheEnd(400, 10);
  ASSERT_TRUE(Shown("RevivePanel"));
  BackKey();
  Frames(2);
  ExpectResultScreen();
  TearDown();

  Base::rewardedVideos = &videos;
  PlayToTheEnd(400, 10);
  ASSERT_TRUE(Shown("RevivePanel"));
  ASSERT_TRUE(Tap("DeclineButton"));
  Tap("DeclineButton");
  Frames(2);
  ExpectResultScreen();
}

// The last move of a game makes the first 2,048: its level-up comes while
// the revive offer shows. The dialogs come one at a time, each once the one
// before has closed, and the offer's countdown runs only while it is seen.
TEST_F(ReviveOffer, DialogsThatComeTogetherShowOneAtATime) {
  // The two 1,024s at the bottom of column 0 are the only move.
  const std::vector<int> lastMove = {9, 9, 14, 15, 2, 11, 14, 12, 13, 1, 16, 13, 16, 12, 17, 5, 2, 13,
                                     2, 14, 5, 13, 11, 14, 17, 15, 17, 3, 14, 3, 16, 2, 16, 13, 11};
  StartGame([&] { KeepGame(lastMove, 100, 5.f); });
  Game* board = Game::main;
  Seconds(1.5);  // the kept board falls into place
  board->StartTouch(board->CellCenter(0, 0));
  board->HoldTouch(board->CellCenter(0, 1));
  board->EndTouch(board->CellCenter(0, 1));
  const auto dialogs = [this] {
    int n = 0;
    for (const char* d : {"RevivePanel", "LevelUpPanel", "RatePanel", "BonusPanel"}) n += Shown(d);
    return n;
  };
  // Every frame from the move to the rating: one dialog at most.
  int most = 0;
  const auto until = [&](const std::function<bool()>& done, int limit) {
    return FramesUntil([&] {
      most = std::max(most, dialogs());
      return done();
    }, limit);
  };
  ASSERT_TRUE(until([this] { return Shown("RevivePanel"); }, 300));
  int offered = 0;
  ASSERT_TRUE(until([&] { return ++offered, Shown("LevelUpPanel") || !Shown("RevivePanel"); }, 900));
  EXPECT_FALSE(Shown("LevelUpPanel")) << "the level-up waits for the offer";
  EXPECT_NEAR(offered, 600, 5) << "ten seconds";
  // The offer ran its ten seconds, seen; the level-up comes over the result.
  ASSERT_TRUE(until([this] { return Shown("PassPanel"); }, 5));
  ASSERT_TRUE(until([this] { return Shown("LevelUpPanel"); }, 5));
  EXPECT_EQ(Root()->prePanel, static_cast<BasePanel*>(Root()->gamePanel));
  // The count-up waits for the dialog over the result.
  Seconds(3);
  EXPECT_EQ(Root()->passPanel->labNow->text, "0");
  EXPECT_FALSE(Playing("levelcomplete"));
  ASSERT_TRUE(Tap("LevelUpCollectButton"));
  ASSERT_TRUE(until([this] { return Playing("levelcomplete"); }, 300));
  EXPECT_FALSE(Shown("LevelUpPanel"));
  ASSERT_TRUE(until([this] { return Shown("RatePanel"); }, 300));
  EXPECT_EQ(most, 1);
}

}  // namespace
}  // namespace screentest
