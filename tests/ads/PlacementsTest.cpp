// When the screens show ads: the pattern of shows and skips, the idle
// interstitial with its notice, the banner with each screen; and what the
// coin videos grant.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "ads/Placements.h"
#include "app/store/PrefKeys.h"
#include "engine/Random.h"
#include "tests/ads/WrapperFixture.h"

using engine::Prefs;

namespace adstest {
namespace {

// Drives the ad placement components against the simulated network and checks what reaches the
// screen, the coin balance or the log. The ad tests call Start first, which builds the consent
// service, the network and the wrapper, then add a placement and let time pass with Frames or
// Seconds. Those helpers tick the scene before the network, so a request made in a frame can move
// on within it. Tests of the bare pattern, of GiveReward and of the absent wrapper leave Start
// out, and Frames then ticks the scene alone. Choices and balances go through Prefs, which the
// fixture clears before and after each test.
class PlacementsTest : public WrapperFixture {};

// ------------------------------------------------------------ the pattern ---

std::vector<bool> Answers(Interstitial& i, int n) {
  // NextEntry moves the pattern on, so a second call of Answers goes on where the first stopped
  // instead of repeating it.
  std::vector<bool> out;
  for (int k = 0; k < n; ++k) out.push_back(i.NextEntry());
  return out;
}

TEST_F(PlacementsTest, EveryPassOfTheShuffledPatternShowsFourOfTen) {
  auto* pattern = scene->CreateObject("Pattern")->AddComponent<Interstitial>();
  // A fixed seed makes a shuffle drawn from engine::Random come out the same on each run.
  engine::Random::InitState(5);
  std::vector<std::vector<bool>> passes;
  for (int pass = 0; pass < 6; ++pass) {
    const std::vector<bool> answers = Answers(*pattern, 10);
    // Ten answers are one whole pass of the default pattern, which holds four shows, so the count
    // holds in whatever order the shuffle leaves them.
    EXPECT_EQ(std::count(answers.begin(), answers.end(), true), 4) << "pass " << pass;
    passes.push_back(answers);
  }
  // The count includes the first pass itself, so 6 would mean that no pass differed. One different
  // order is enough; two equal passes by chance do no harm.
  EXPECT_NE(std::count(passes.begin(), passes.end(), passes[0]), 6) << "each pass in a fresh order";
}

TEST_F(PlacementsTest, APatternWithoutShufflePlaysInItsOrderAndShortOnesAsTheyAre) {
  auto* pattern = scene->CreateObject("Pattern")->AddComponent<Interstitial>();
  pattern->shuffleEachLoop = false;
  const std::vector<bool> once{true, false, false, true, false, true, false, false, true, false};
  std::vector<bool> twice = once;
  twice.insert(twice.end(), once.begin(), once.end());
  // Twenty answers run over the end of the ten entries once, which checks that the pattern begins
  // again at its first entry.
  EXPECT_EQ(Answers(*pattern, 20), twice);

  struct Case {
    std::vector<int> pattern;
    std::vector<bool> answers;
  } cases[] = {
      {{}, {false, false}},                  // no pattern: skip
      {{1}, {true, true, true}},             // one entry, never shuffled
      {{2, 1}, {}},                          // only a 1 shows (checked below)
  };
  for (auto& c : cases) {
    pattern->pattern = c.pattern;
    // The cases share one component. Its index still stands where the last pattern left it, so it
    // goes back to 0 before a shorter pattern is read.
    pattern->patternIndex = 0;
    pattern->shuffleEachLoop = true;
    if (c.answers.empty()) {
      // A shuffled {2, 1} has no fixed order, but ten answers are five passes with a single 1
      // each, hence five shows.
      const std::vector<bool> a = Answers(*pattern, 10);
      EXPECT_EQ(std::count(a.begin(), a.end(), true), 5);
    } else {
      EXPECT_EQ(Answers(*pattern, static_cast<int>(c.answers.size())), c.answers);
    }
  }
}

TEST_F(PlacementsTest, ARandomRequestShowsTheInterstitialOnlyOnAOne) {
  Start({1, 0});
  Seconds(1);
  auto* pattern = scene->CreateObject("Pattern")->AddComponent<Interstitial>();
  pattern->shuffleEachLoop = false;
  pattern->pattern = {0, 1};
  pattern->ShowInterstitialRandom();
  // The frame gives a wrongly requested ad time to appear before the check that there is none. The
  // second request needs no frame: a loaded interstitial is up when the call returns.
  Frames(1);
  EXPECT_FALSE(network->FullScreen());
  pattern->ShowInterstitialRandom();
  EXPECT_TRUE(network->FullScreen());
}

// ------------------------------------------------------- the idle ad ---

TEST_F(PlacementsTest, AnIdleScreenShowsOneAdAfterItsNoticeAndATouchStartsTheTimeOver) {
  Start({1, 0});
  auto* notice = scene->CreateObject("Notice");
  notice->SetActive(false);
  auto* idle = scene->CreateObject("Idle")->AddComponent<AdOnReturn>();
  idle->adNotice = notice;
  // The limit lies between 4.9 s (294 frames) and 5.1 s. Were the touch ignored, the notice would
  // come about 0.1 s after it, well inside the second stretch of 4.9 s.
  Seconds(4.9);
  EXPECT_FALSE(notice->ActiveSelf());
  // A touch at 4.9 s: the idle time starts over.
  platform::InputEvent down;
  down.kind = platform::InputEvent::Kind::Pointer;
  down.phase = platform::PointerPhase::Down;
  platform::InputEvent up = down;
  up.phase = platform::PointerPhase::Up;
  // Frames passes no input, so the press and the release are ticked by hand, each in its own
  // frame.
  scene->Tick(kFrame, {down});
  scene->Tick(kFrame, {up});
  Seconds(4.9);
  EXPECT_FALSE(notice->ActiveSelf());
  Seconds(0.2);
  EXPECT_TRUE(notice->ActiveSelf()) << "the notice comes first";
  EXPECT_FALSE(network->FullScreen());
  Seconds(2.0);
  EXPECT_TRUE(network->FullScreen()) << "the ad two seconds later";
  Seconds(1.1);
  EXPECT_FALSE(notice->ActiveSelf());
}

TEST_F(PlacementsTest, AKeyHeldDownKeepsTheIdleAdAway) {
  Start({1, 0});
  auto* idle = scene->CreateObject("Idle")->AddComponent<AdOnReturn>();
  platform::InputEvent key;
  key.kind = platform::InputEvent::Kind::Key;
  key.phase = platform::PointerPhase::Down;
  scene->Tick(kFrame, {key});
  // Only one Down event was sent. The component has to remember the key as held for the whole 12
  // s, more than twice the idle limit.
  Seconds(12);
  EXPECT_FALSE(idle->adTriggered);
  EXPECT_FALSE(network->FullScreen()) << "a player holding a key is not idle";
  key.phase = platform::PointerPhase::Up;
  scene->Tick(kFrame, {key});
  // With no notice set the ad follows the idle time directly: none at 4.9 s after the release,
  // there at 5.1 s.
  Seconds(4.9);
  EXPECT_FALSE(network->FullScreen());
  Seconds(0.2);
  EXPECT_TRUE(network->FullScreen()) << "idle from the release on";
}

TEST_F(PlacementsTest, APadsPressStartsTheIdleTimeOver) {
  Start({1, 0});
  scene->CreateObject("Idle")->AddComponent<AdOnReturn>();
  Seconds(4.9);
  // A game controller has no key to hold: its press is the player there.
  platform::InputEvent press;
  press.kind = platform::InputEvent::Kind::Pad;
  press.text = "down";
  scene->Tick(kFrame, {press});
  Seconds(4.9);
  EXPECT_FALSE(network->FullScreen());
  Seconds(0.2);
  EXPECT_TRUE(network->FullScreen());
}

TEST_F(PlacementsTest, NoNoticeAnnouncesAnAdThatCannotShow) {
  Start({0, 0});
  auto* notice = scene->CreateObject("Notice");
  notice->SetActive(false);
  auto* idle = scene->CreateObject("Idle")->AddComponent<AdOnReturn>();
  idle->adNotice = notice;
  // Twelve seconds cover the five of idling and the two between notice and ad, with room to spare.
  Seconds(12);
  EXPECT_FALSE(notice->ActiveSelf()) << "no interstitial came to show";
  EXPECT_FALSE(idle->adTriggered);
}

TEST_F(PlacementsTest, APlayerAtLevelZeroGetsNoIdleAd) {
  Start({1, 0});
  // It is the stored 0 that holds the ad back: the other idle tests leave the level unset and get
  // theirs.
  Prefs().SetInt(PrefKeys::PlayerLevel, 0);
  auto* idle = scene->CreateObject("Idle")->AddComponent<AdOnReturn>();
  Seconds(20);
  EXPECT_FALSE(network->FullScreen());
  EXPECT_FALSE(idle->adTriggered) << "tried again on every idle frame";
  Prefs().SetInt(PrefKeys::PlayerLevel, 1);
  // The idle time ran out long ago and the try is repeated each frame, so one frame at level 1 is
  // enough.
  Frames(1);
  EXPECT_TRUE(network->FullScreen());
}

// ------------------------------------------------------- the banner ---

TEST_F(PlacementsTest, TheBannerComesAndGoesWithTheScreensThatWantIt) {
  Start({1, 0});
  Frames(2);
  auto screen = [&](const char* name, bool show, bool hide, bool never) {
    engine::SceneObject* o = scene->CreateObject(name);
    // The object is switched off before the component is added, so the banner logic first runs at
    // SetActive(true), with its three flags already set.
    o->SetActive(false);
    auto* b = o->AddComponent<BannerAds>();
    b->showBanner = show;
    b->hideBanner = hide;
    b->permanentHide = never;
    return o;
  };
  engine::SceneObject* menu = screen("Menu", true, true, false);
  engine::SceneObject* sticky = screen("Sticky", true, false, false);
  engine::SceneObject* plain = screen("Plain", false, true, false);
  engine::SceneObject* clean = screen("Clean", false, true, true);
  auto banner = [&] {
    Frames(2);
    return network->VisibleBanner().has_value();
  };
  menu->SetActive(true);
  EXPECT_TRUE(banner());
  menu->SetActive(false);
  EXPECT_FALSE(banner()) << "hidden when its screen goes";
  sticky->SetActive(true);
  sticky->SetActive(false);
  EXPECT_TRUE(banner()) << "a screen with hideBanner off leaves it";
  // Plain has hideBanner on, yet the banner stays: hiding counts only for a screen that also shows
  // one.
  plain->SetActive(true);
  plain->SetActive(false);
  EXPECT_TRUE(banner()) << "a screen that wants none does not touch it";
  clean->SetActive(true);
  EXPECT_FALSE(banner()) << "a screen that never has one removes it";
  clean->SetActive(false);
  EXPECT_FALSE(banner()) << "and nobody who showed it is left";

  // Over a screen that shows it (the settings over a paused game), one that
  // never has one takes it away while it shows and gives it back as it goes.
  menu->SetActive(true);
  ASSERT_TRUE(banner());
  // Menu is still active under Clean here, unlike above, so there is a screen to give the banner
  // back to.
  clean->SetActive(true);
  EXPECT_FALSE(banner());
  clean->SetActive(false);
  EXPECT_TRUE(banner()) << "back with the screen that showed it";
  menu->SetActive(false);
  EXPECT_FALSE(banner());
}

// ------------------------------------------------------- coin videos ---

TEST_F(PlacementsTest, GiveRewardGrantsTheValueOrTwiceTheDailyReward) {
  auto* rewards = scene->CreateObject("Rewards")->AddComponent<RewardedAds>();
  struct Case {
    int value;
    int daily;  // -1: the key is absent
    int granted;
    const char* line;
  } cases[] = {
      {0, 777, 1554, "Daily reward x2 granted: 1554"},
      {0, -1, 0, "Daily reward x2 granted: 0"},
      {-3, 10, 20, "Daily reward x2 granted: 20"},
      {25, 777, 25, "Reward granted: 25 coins"},
  };
  for (const Case& c : cases) {
    Prefs().Reset();
    Prefs().SetInt(PrefKeys::Coins, 100);
    if (c.daily >= 0) Prefs().SetInt(PrefKeys::SelectedDailyReward, c.daily);
    // A value of 0 or less means twice the stored daily reward: 777 gives 1554, and an absent key
    // counts as 0. A positive value is granted as it is and the daily reward is ignored.
    rewards->GiveReward(c.value);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 100 + c.granted) << c.line;
    EXPECT_EQ(log.lines.back().second, c.line);
  }
  // A full balance stays full.
  Prefs().SetInt(PrefKeys::Coins, 2147483640);
  // 2147483640 + 25 would pass the largest int by 18, so the sum has to stop at 2147483647 instead
  // of wrapping to a negative balance.
  rewards->GiveReward(25);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 2147483647);
}

TEST_F(PlacementsTest, TheSecondPlacementLoadsWhenAskedShowsAtOnceAndIsNotKept) {
  Start({1, 2, 2});
  Prefs().SetInt(PrefKeys::Coins, 10);
  auto* rewards = scene->CreateObject("Rewards")->AddComponent<RewardedAds>();
  rewards->rewardedIdPod = "unit-pod";
  rewards->valPod = 50;
  // Time for the main video to load, so that the check at the end can tell that it was left alone.
  Seconds(3);
  rewards->ShowPodRewardedAd();
  EXPECT_TRUE(ads->ExtraBusy());
  Seconds(1.9);
  EXPECT_FALSE(network->FullScreen());
  Seconds(0.2);
  ASSERT_TRUE(network->FullScreen()) << "shown as soon as it has loaded";
  Seconds(2.1);
  network->Close();
  Frames(2);
  // The 10 coins from the start plus valPod's 50.
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 60);
  EXPECT_FALSE(ads->ExtraBusy());
  EXPECT_TRUE(ads->RewardedLoaded()) << "the main video stays as it was";
  EXPECT_EQ(Lines("Rewarded closed \u2192 reloading"), 0) << "and is not reloaded for it";
}

TEST_F(PlacementsTest, ASecondPlacementWithoutFillLogsItsError) {
  Start({0, 1});
  auto* rewards = scene->CreateObject("Rewards")->AddComponent<RewardedAds>();
  rewards->rewardedIdPod = "unit-pod";
  rewards->ShowPodRewardedAd();
  Seconds(1.2);
  EXPECT_EQ(Lines("Failed to load ad: no fill: the network has no video for unit-pod now"), 1);
}

TEST_F(PlacementsTest, WithoutTheWrapperThePlacementsSayItIsNotReady) {
  auto* notice = scene->CreateObject("NoAds");
  auto* rewards = scene->CreateObject("Rewards")->AddComponent<RewardedAds>();
  rewards->noAdsAvailableUI = notice;
  // The first frame runs the component's start, which hides the notice. Only after that does a
  // visible notice prove that ShowRewardedAd put it up.
  Frames(1);
  EXPECT_FALSE(notice->ActiveSelf()) << "hidden at the start";
  rewards->ShowRewardedAd(10);
  EXPECT_TRUE(notice->ActiveSelf());
  scene->CreateObject("Pattern")->AddComponent<Interstitial>()->ShowInterstitial();
  // One line from the rewarded request and one from the interstitial.
  EXPECT_EQ(Lines("AdsInitializer not ready"), 2);
}

}  // namespace
}  // namespace adstest
