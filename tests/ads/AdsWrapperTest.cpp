// The ads wrapper: nothing is asked for before the player's answer, one
// initialisation, the interstitial and rewarded cycles with their failures
// and log lines, one banner at a time, and the rules of its own: no
// interstitial in the tutorial or under a finger. Every callback of the
// network reaches the game on the frame loop, a reward too, while the frame
// loop spends coins.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "ads/Placements.h"
#include "app/store/PrefKeys.h"
#include "tests/ads/WrapperFixture.h"

using engine::LogLevel;
using engine::Prefs;

namespace adstest {
namespace {

// Each test starts the wrapper through the fixture's Start, moves time on with Frames and Seconds,
// and compares what the wrapper answers with what the fixture's network has on screen and what was
// logged. Loads and closings take effect as frames run, so a test lets frames pass between an
// action and its check. The last test adds a component that writes the coin balance every frame,
// to set rewards against spending.
class AdsWrapperTest : public WrapperFixture {};

// The test has two halves around form.answer. Show requests for full-screen ads made in the first
// half are lost, while the banner request is kept and needs no second call.
TEST_F(AdsWrapperTest, NothingIsAskedForBeforeTheAnswerAndTheKitStartsOnceAfterIt) {
  Start({}, false);
  ads->LoadBanner();
  ads->ShowBanner();
  Seconds(6);
  ASSERT_EQ(form.presented, 1) << "a new player is asked";
  EXPECT_FALSE(ads->adsInitialized);
  EXPECT_FALSE(ads->InterstitialLoaded());
  EXPECT_FALSE(ads->RewardedLoaded());
  EXPECT_FALSE(ads->BannerLoaded()) << "not even the banner is asked for";
  EXPECT_FALSE(ads->BannerWanted()) << "a screen keeps no room for a banner that cannot come";
  // Show requests do nothing, and a video's callback never runs.
  bool rewarded = false;
  ads->ShowInterstitial();
  ads->ShowRewarded([&] { rewarded = true; });
  EXPECT_FALSE(network->FullScreen());

  // The answer comes later in the run: the next frame starts the kit, once.
  form.answer(sdk::ConsentChoice::RejectAll());
  Frames(1);
  EXPECT_TRUE(ads->adsInitialized);
  Seconds(3);
  EXPECT_TRUE(ads->InterstitialLoaded());
  EXPECT_TRUE(ads->RewardedLoaded());
  EXPECT_TRUE(ads->BannerLoaded()) << "the waiting banner is asked for once the answer allows it";
  // Ten more seconds give a second start of the kit, or a late run of the lost video's callback,
  // time to show up before both are checked.
  Seconds(10);
  EXPECT_EQ(Lines("Initialising the ads SDK"), 1);
  EXPECT_FALSE(rewarded);
  // A refusal still shows ads, only not personalised ones.
  ads->ShowInterstitial();
  // ASSERT rather than EXPECT, because the next line follows this pointer.
  ASSERT_TRUE(network->FullScreen());
  EXPECT_FALSE(network->FullScreen()->personalised);
}

TEST_F(AdsWrapperTest, ClosedOrFailedToShowTheAdIsReplacedAndALoadFailureWaitsForTheNextLoad) {
  Start({1, 2});
  Seconds(3);
  ASSERT_TRUE(ads->InterstitialLoaded());
  ads->ShowInterstitial();
  EXPECT_TRUE(ads->FullScreenOpen());
  CloseAd();
  Frames(2);
  EXPECT_EQ(Lines("Interstitial closed \u2192 reloading"), 1);
  EXPECT_FALSE(ads->FullScreenOpen());
  EXPECT_FALSE(ads->InterstitialLoaded()) << "the next one is on its way";
  // The reload is checked from both sides: not loaded two frames after the closing, loaded 2.1 s
  // later. An ad that wrongly stayed loaded would fail the first check, a missing reload the
  // second.
  Seconds(2.1);
  EXPECT_TRUE(ads->InterstitialLoaded());

  // The closed video reloads too, watched or not.
  ads->ShowRewarded(nullptr);
  CloseAd();
  Frames(2);
  EXPECT_EQ(Lines("Rewarded closed \u2192 reloading"), 1);
  Seconds(2.1);
  EXPECT_TRUE(ads->RewardedLoaded());
}

// A show that fails must end as a closed ad does: no full screen left open, and a new load begun
// without being asked for.
TEST_F(AdsWrapperTest, AShowThatFailsIsLoggedWithItsReasonAndReloads) {
  Start({1, 1, 10, 1});
  Seconds(2);
  ads->ShowInterstitial();
  Frames(2);
  ads->ShowRewarded(nullptr);
  Frames(2);
  EXPECT_EQ(Lines("Interstitial failed to show: the ad could not be opened"), 1);
  EXPECT_EQ(Lines("Rewarded failed to show: the ad could not be opened"), 1);
  EXPECT_FALSE(ads->FullScreenOpen());
  Seconds(1.1);
  EXPECT_TRUE(ads->InterstitialLoaded());
  EXPECT_TRUE(ads->RewardedLoaded());
}

TEST_F(AdsWrapperTest, ALoadWithoutFillIsLoggedOnceAndNotRetried) {
  Start({0, 1});
  // Half a minute leaves ample time for retries, so the counts of one below show that none was
  // made.
  Seconds(30);
  EXPECT_EQ(Lines("Interstitial failed to load"), 1);
  EXPECT_EQ(Lines("Rewarded failed to load: no fill: the network has no video for cindral-rewarded now"), 1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1) << "the interstitial's failure is information, the video's an error";
  EXPECT_FALSE(ads->InterstitialLoaded());
  EXPECT_FALSE(ads->IsReady());
}

TEST_F(AdsWrapperTest, AVideoRewardsOnTheFrameLoopOnlyWhenWatchedToItsEnd) {
  Start({1, 1, 3});
  std::vector<std::thread::id> rewards;
  std::vector<bool> ends;
  // Asked for while it loads: nothing, ever.
  Seconds(0.5);
  // This callback writes to the same list as the ones below, so if it ever ran, the list would
  // hold two entries at the end instead of one.
  EXPECT_FALSE(ads->ShowRewarded([&] { rewards.push_back(std::this_thread::get_id()); }, nullptr));
  Seconds(1.5);
  // The first video is watched for 3.1 s and earns its reward, the second is closed after 1.0 s
  // and does not. Both report their end, which gives one reward and the ends true, false.
  for (const double watch : {3.1, 1.0}) {
    ASSERT_TRUE(ads->IsReady());
    ASSERT_TRUE(ads->ShowRewarded([&] { rewards.push_back(std::this_thread::get_id()); },
                                  [&](bool earned) { ends.push_back(earned); }));
    EXPECT_FALSE(ads->IsReady()) << "one video at a time";
    Seconds(watch);
    network->Close();
    Frames(2);
    // The next video needs this time to load, or the readiness check at the head of the loop would
    // fail.
    Seconds(1.1);
  }
  // Comparing whole lists checks the number of rewards and their thread at once.
  EXPECT_EQ(rewards, std::vector<std::thread::id>{std::this_thread::get_id()});
  EXPECT_EQ(ends, (std::vector<bool>{true, false}));
}

TEST_F(AdsWrapperTest, InterstitialsWaitForTheTutorialsEndAndForTheFingerToLift) {
  Start({1, 0});
  Seconds(1);
  bool tutorial = true;
  // The local is captured by reference, so setting it to false further down lifts the hold without
  // installing another function.
  AdsInitializer::holdInterstitials = [&] { return tutorial; };
  ads->ShowInterstitial();
  Frames(1);
  EXPECT_FALSE(network->FullScreen()) << "none in the tutorial";
  tutorial = false;

  platform::InputEvent down;
  down.kind = platform::InputEvent::Kind::Pointer;
  down.phase = platform::PointerPhase::Down;
  scene->Tick(kFrame, {down});
  ads->ShowInterstitial();
  Frames(5);
  EXPECT_FALSE(network->FullScreen()) << "a finger on the board: the move comes first";
  // Copied from the press so that only the phase differs and the release belongs to the same
  // pointer.
  platform::InputEvent up = down;
  up.phase = platform::PointerPhase::Up;
  scene->Tick(kFrame, {up});
  Frames(1);
  // No show request follows the release, so the ad that opens here is one that was held back, not
  // dropped.
  EXPECT_TRUE(network->FullScreen());
}

TEST_F(AdsWrapperTest, ALaterWrapperRemovesItselfAndEachBannerReplacesTheLast) {
  Start({1, 0});
  Seconds(1);
  auto* copy = scene->CreateObject("AdsInitializer2")->AddComponent<AdsInitializer>();
  EXPECT_TRUE(copy->Duplicate());
  Frames(1);
  EXPECT_EQ(AdsInitializer::Instance, ads);
  EXPECT_TRUE(ads->InterstitialLoaded()) << "the first keeps its ads";

  ads->LoadBanner();
  ads->ShowBanner();
  Frames(2);
  ASSERT_TRUE(network->VisibleBanner());
  ads->LoadBanner();
  // No frame runs between the load and this check: the old view must go within the call itself.
  EXPECT_FALSE(network->VisibleBanner()) << "the first view went before the new one came";
  ads->ShowBanner();
  Frames(2);
  ASSERT_TRUE(network->VisibleBanner());
  ads->HideBanner();
  EXPECT_FALSE(network->VisibleBanner()) << "the old view went with its replacement";
}

// Spends a coin every frame, as a purchase on the frame loop would.
class Spender : public engine::Component {
 public:
  int spent = 0;
  void OnFrame() override {
    // Reading and writing are two steps. A reward written from another thread between them would
    // be overwritten, and the final balance would come out too low.
    const int coins = Prefs().GetInt(PrefKeys::Coins, 0);
    Prefs().SetInt(PrefKeys::Coins, coins - 1);
    ++spent;
  }
};

TEST_F(AdsWrapperTest, RewardsFromTheNetworksThreadNeverLoseACoinTheFrameLoopSpends) {
  Prefs().SetInt(PrefKeys::Coins, 100000);
  Start({1, 0, 1});
  auto* rewards = scene->CreateObject("Rewards")->AddComponent<RewardedAds>();
  auto* spender = scene->CreateObject("Spender")->AddComponent<Spender>();
  std::vector<std::thread::id> grantedOn;
  // The sink notes on which thread each reward is logged. It refers to a local list, so it has to
  // be removed before the test returns.
  const int sink = engine::Log::AddSink([&](LogLevel, const std::string& line) {
    if (line == "Reward granted: 7 coins") grantedOn.push_back(std::this_thread::get_id());
  });
  for (int i = 0; i < 25; ++i) {
    while (!ads->IsReady()) Frames(1);
    rewards->ShowRewardedAd(7);
    while (!network->FullScreen()->earned) Frames(1);
    network->Close();
    Frames(1);
  }
  // Lets the last reward arrive while the sink still listens.
  Frames(3);
  engine::Log::RemoveSink(sink);
  // The count is checked first, since the loop over the threads would pass on an empty list.
  ASSERT_EQ(grantedOn.size(), 25u);
  for (const auto& id : grantedOn) EXPECT_EQ(id, std::this_thread::get_id());
  // The 25 rewards add 175 coins and every frame takes one: after 3000 frames the balance must be
  // exactly 97175. A single lost update on either side breaks the equality.
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 100000 + 25 * 7 - spender->spent);
}

}  // namespace
}  // namespace adstest
