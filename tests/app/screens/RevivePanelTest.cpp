// The revive offer: its ten-second countdown, the video that holds it and
// revives the board, declining by button, time or back key, and answers
// that come too late.
#include <gtest/gtest.h>

#include <functional>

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

}  // namespace
}  // namespace screentest
