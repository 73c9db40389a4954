// The ads in the whole game, on our network and consent service as the
// program builds them: the consent form of a new player, the revive offer
// through a rewarded video (on a machine with threads and on one without),
// the banner that never covers the board or a button, a power-up video that
// holds the board, no interstitial in the tutorial, and the pattern's
// interstitial on the way home from the third game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/AdsInitializer.h"
#include "ads/Placements.h"
#include "app/screens/PassPanel.h"
#include "app/screens/RevivePanel.h"
#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"
#include "sdk/AdViews.h"
#include "sdk/ConsentForm.h"
#include "sdk/ConsentService.h"
#include "sdk/PlayerConsent.h"
#include "tests/app/screens/ResultScreensUtil.h"

using engine::Prefs;

namespace screentest {
namespace {

class AdsInGame : public ResultScreensTest {
 protected:
  void SetUp() override { quietPlayer = false; }
  void TearDown() override {
    ResultScreensTest::TearDown();
    sdk::PlayerConsent::Set({});
  }
  // A player who answered on an earlier start.
  void Answered(const char* answer = "accepted") {
    std::string error;
    platform.WriteFileAtomic(platform.Dir() / "consent.json",
                             std::string("{\"answer\":\"") + answer + "\",\"personalisedAds\":true,\"analytics\":true}",
                             &error);
  }
  AdsInitializer* Ads() const { return AdsInitializer::Instance; }
  sdk::AdViews* Views() const { return runtime->GetScene().FindComponent<sdk::AdViews>(); }
  std::string Showing() const { return Views() ? Views()->ShowingName() : "(no network)"; }
  // From the home menu into a kept game without a move, once a video is ready.
  void EndAGameWithAVideoReady() {
    Start([] { KeepStuckGame(400, 10); });
    ASSERT_TRUE(FramesUntil([this] { return Ads() && Ads()->IsReady(); }, 400));
    ASSERT_TRUE(Tap("PlayButton"));
    ASSERT_TRUE(FramesUntil([this] { return Shown("RevivePanel") || Shown("PassPanel"); }));
    ASSERT_TRUE(Shown("RevivePanel")) << "a ready video brings the offer";
  }
};

TEST_F(AdsInGame, ANewPlayerAnswersTheFormBeforeAnyAdIsAskedFor) {
  Start();
  ASSERT_TRUE(FramesUntil([this] { return runtime->GetScene().FindComponent<sdk::ConsentForm>()->Showing(); }));
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_FALSE(ObjShown("ConsentCloseButton")) << "the first form waits for an answer";
  // The back key is the form's: the game behind does not hear it.
  BackKey();
  EXPECT_TRUE(runtime->GetScene().FindComponent<sdk::ConsentForm>()->Showing());
  Seconds(5);
  EXPECT_FALSE(Ads()->adsInitialized);
  EXPECT_FALSE(Ads()->BannerLoaded());

  ASSERT_TRUE(Tap("ConsentManageButton"));
  ASSERT_TRUE(Tap("ConsentAnalyticsSwitch"));
  ASSERT_TRUE(Tap("ConsentConfirmButton"));
  EXPECT_FALSE(runtime->GetScene().FindComponent<sdk::ConsentForm>()->Showing());
  EXPECT_TRUE(sdk::PlayerConsent::AllowsAnalytics());
  EXPECT_FALSE(sdk::PlayerConsent::AllowsPersonalisedAds());
  EXPECT_EQ(sdk::SimulatedConsent::FromJson(*platform.ReadFile(platform.Dir() / "consent.json")),
            (sdk::ConsentChoice{sdk::ConsentAnswer::Chosen, false, true}));
  Seconds(3);
  EXPECT_TRUE(Ads()->InterstitialLoaded());
  EXPECT_TRUE(Ads()->RewardedLoaded());
  EXPECT_TRUE(Ads()->BannerLoaded()) << "the home menu's banner, asked for once the answer came";
}

class ReviveThroughAVideo : public AdsInGame, public ::testing::WithParamInterface<bool> {};

TEST_P(ReviveThroughAVideo, TheWatchedVideoHoldsTheOfferAndRevivesTheBoard) {
  platform.threads = GetParam();
  Answered();
  EndAGameWithAVideoReady();
  ASSERT_TRUE(Tap("ReviveButton"));
  Frames(2);
  EXPECT_EQ(Showing(), "rewarded");
  EXPECT_TRUE(Root()->revivePanel->isInVideo);
  // Longer than the offer's ten seconds: it waits for the video.
  Seconds(10.5);
  EXPECT_TRUE(Shown("RevivePanel"));
  EXPECT_FALSE(Shown("PassPanel"));
  ASSERT_TRUE(Tap("AdCloseButton"));
  ASSERT_TRUE(FramesUntil([this] { return !Shown("RevivePanel"); }));
  Frames(5);
  EXPECT_FALSE(Shown("PassPanel"));
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN) << "play goes on with the revived board";
}

INSTANTIATE_TEST_SUITE_P(Machines, ReviveThroughAVideo, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& machine) {
                           return machine.param ? std::string("WithThreads") : std::string("WithoutThreads");
                         });

TEST_F(AdsInGame, AVideoClosedBeforeItsEndDeclinesTheOffer) {
  Answered();
  EndAGameWithAVideoReady();
  ASSERT_TRUE(Tap("ReviveButton"));
  Seconds(3);
  ASSERT_TRUE(Tap("AdCloseButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  EXPECT_FALSE(Shown("RevivePanel"));
}

TEST_F(AdsInGame, TheBannerCoversNeitherTheBoardNorAButton) {
  Answered();
  StartGame(PastTutorial);
  ASSERT_TRUE(FramesUntil([this] { return Views()->BannerHeight() > 0; }, 400));
  Frames(2);
  const Box banner = WorldBox("AdBanner");
  EXPECT_FALSE(banner.Overlaps(WorldBox("Game")));
  for (const char* control : {"HintButton", "HammerButton", "UndoButton", "PauseButton"})
    EXPECT_FALSE(banner.Overlaps(WorldBox(control))) << control;
  // The board stays whole above the power-ups, and the top bar on the screen.
  EXPECT_GE(WorldBox("BottomBar").bottom, banner.top);
  EXPECT_LE(WorldBox("TopBar").top, WorldBox("GamePanel").top);

  // On the home menu as well.
  Root()->gamePanel->OnPauseButton();
  ASSERT_TRUE(FramesUntil([this] { return Shown("PausePanel"); }));
  Frames(40);
  ASSERT_TRUE(Tap("HomeButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel") && Views()->BannerHeight() > 0; }, 400));
  for (const char* control : {"PlayButton", "RateButton", "MenuSoundButton", "FreeCoinsButton"})
    EXPECT_FALSE(WorldBox("AdBanner").Overlaps(WorldBox(control))) << control;
}

TEST_F(AdsInGame, APowerUpVideoHoldsTheBoardAndGrantsOneOfItsPowerUp) {
  Answered();
  // A player whose first-launch power-ups are spent.
  StartGame([] {
    PastTutorial();
    Prefs().SetInt(PrefKeys::FirstTimeRewardGiven, 1);
  });
  ASSERT_TRUE(FramesUntil([this] { return Ads()->IsReady(); }, 400));
  Frames(2);
  ASSERT_EQ(RewardInventory::instance->tipRemoveCount(), 0);
  ASSERT_TRUE(ObjShown("HammerVideoButton")) << "an empty stock offers its video";
  ASSERT_TRUE(Tap("HammerVideoButton"));
  Frames(2);
  EXPECT_EQ(Showing(), "rewarded");
  EXPECT_EQ(Game::main->status, PLAYSTATUS::STOP) << "the board waits under the ad";
  Seconds(10.2);
  ASSERT_TRUE(Tap("AdCloseButton"));
  Frames(3);
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN);
  EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), 1);
  EXPECT_EQ(RewardInventory::instance->tipLightCount(), 0);
  EXPECT_FALSE(ObjShown("HammerVideoButton"));
  EXPECT_TRUE(ObjShown("HintVideoButton"));
  // The hammer flies from the gift popup to its count, which counts it
  // as it lands.
  EXPECT_EQ(TextOf("HammerButton/Badge/Count"), "0");
  EXPECT_TRUE(FramesUntil([this] { return TextOf("HammerButton/Badge/Count") == "1"; }, 60));
  // The gift is announced, and the popup's button leads back to the board.
  ASSERT_TRUE(Shown("RewardPopup"));
  EXPECT_EQ(TextOf("RewardBody"), "You've Got 1 Remove Block Tips");
  const auto* gift = Comp<engine::ImageVisual>("RewardTip/Icon");
  ASSERT_TRUE(gift);
  EXPECT_EQ(gift->sprite, "icon_hammer");
  ASSERT_TRUE(Tap("RewardPopupOkButton"));
  Frames(30);
  EXPECT_FALSE(Shown("RewardPopup"));
  EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), 1) << "the popup grants nothing more";

  // No video ready: the notice says so and nothing is granted.
  ASSERT_TRUE(Tap("HintVideoButton"));
  Frames(1);
  EXPECT_TRUE(ObjShown("NoVideoNotice"));
  EXPECT_EQ(RewardInventory::instance->tipLightCount(), 0);
}

TEST_F(AdsInGame, NoInterstitialShowsWhileTheTutorialRuns) {
  Answered();
  StartGame();
  ASSERT_TRUE(Game::main->isGuide);
  ASSERT_TRUE(FramesUntil([this] { return Ads()->InterstitialLoaded(); }, 400));
  // The gate approves (its spacing long past), and the pause screen asks.
  ads->ngsTim -= 1000;
  EXPECT_TRUE(ads->ShowNGS(true));
  Frames(2);
  EXPECT_EQ(Showing(), "");
  EXPECT_TRUE(Ads()->InterstitialLoaded()) << "kept for later";
}

TEST_F(AdsInGame, FromTheThirdGameTheWayHomeMayShowAnInterstitial) {
  Answered();
  Start([] {
    KeepStuckGame(100, 1000);
    Prefs().SetInt(PrefKeys::Rated, 4);
  });
  // A pattern of shows only: what matters here is which ways home ask it.
  Root()->passPanel->interstitial->pattern = {1};
  ASSERT_TRUE(FramesUntil([this] { return Ads()->InterstitialLoaded(); }, 400));
  ASSERT_TRUE(Tap("PlayButton"));
  for (int game = 1; game <= 3; ++game) {
    SCOPED_TRACE(game);
    if (game > 1) {
      ASSERT_TRUE(Tap("PlayButton"));
      Frames(20);
      EndGameNow();
    }
    ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") || Shown("RevivePanel"); }));
    if (Shown("RevivePanel")) {
      ASSERT_TRUE(Tap("DeclineButton"));
    }
    ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") && !Root()->passPanel->isEnd; }));
    Frames(10);
    ASSERT_TRUE(Tap("CloseButton"));
    Frames(2);
    EXPECT_EQ(Showing(), game < 3 ? "" : "interstitial");
    ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel"); }));
  }
  Seconds(5.1);
  ASSERT_TRUE(Tap("AdCloseButton"));
  Frames(2);
  EXPECT_EQ(Showing(), "");
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
}

}  // namespace
}  // namespace screentest
