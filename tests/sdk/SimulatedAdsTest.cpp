// Our ads network as the wrapper meets it: loads that complete after their
// delay with an ad or a "no fill" error, an interstitial whose close comes
// after its wait, a video that earns only when it runs to its end, shows
// that fail to open, and a banner that shows its ad once loaded. Every
// callback comes from the network's thread.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scene.h"
#include "sdk/PlayerConsent.h"
#include "sdk/SimulatedAds.h"

using sdk::SimulatedAds;

namespace {

// Drives the simulated ads network from a scene that is ticked at 60 frames a second, so waits
// cost simulated time and not real time. A callback from the network does not touch the test's
// state itself: it posts a note to the scene's handover, and a later tick appends it to one
// ordered list. That is why the tests let a little time pass after an action before they compare
// the list. Time on the screen counts only for networks entered in the fixture's views.
constexpr double kFrame = 1.0 / 60;

class SimulatedAdsTest : public ::testing::Test {
 protected:
  // The choice is shared by the whole process, so one test's refusal would otherwise reach the
  // next test.
  ~SimulatedAdsTest() override { sdk::PlayerConsent::Set({}); }
  // The settings are given by position. As the tests use them they are the fill rate, the load
  // delay in seconds, the length of a video in seconds and the rate of shows that fail.
  std::shared_ptr<SimulatedAds> Network(sdk::AdNetworkSettings settings = {}) {
    auto n = SimulatedAds::Create(scene.Handover(), true, settings, 7);
    n->SetFullScreenView(true);
    return n;
  }
  void Seconds(double s) {
    // Adding a half rounds to the nearest frame. The product may land just under a whole number,
    // and a bare cast would then lose a frame: 1.9 s is to be 114 frames.
    for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
      scene.Tick(kFrame, {});
      // The view's part: the ad on the screen counts the frame.
      for (auto* n : views) n->Tick(kFrame);
    }
  }
  // Records what the network says, handed to the frame loop, with the
  // thread it came from.
  std::function<void()> Note(const std::string& what) {
    return [this, what] {
      // The thread is read here, before the post, because the posted part runs on the loop. A
      // callback made on the loop gets a suffix that breaks the comparisons of the list.
      const bool offLoop = std::this_thread::get_id() != loop;
      scene.Handover().Post([this, what, offLoop] { heard.push_back(what + (offLoop ? "" : " (on the loop!)")); });
    };
  }
  template <class Ad>
  sdk::AdsSdk::Loaded<Ad> Keep(std::shared_ptr<Ad>* into) {
    // The pointer is written on the loop together with its note, so the test never reads it while
    // another thread writes. What it points to must live until that tick.
    return [this, into](std::shared_ptr<Ad> ad, std::optional<sdk::AdError> error) {
      scene.Handover().Post([this, into, ad, error] {
        *into = ad;
        heard.push_back(ad ? "loaded" : "failed: " + (error ? error->message : std::string("?")));
      });
    };
  }
  sdk::FullScreenEvents Events() {
    // The note is made and called at once, still on the caller's thread, so the thread check holds
    // for failures too.
    return {Note("closed"), [this](const sdk::AdError& e) { Note("failed to open: " + e.message)(); }};
  }

  engine::Scene scene{nullptr};
  std::thread::id loop = std::this_thread::get_id();
  std::vector<std::string> heard;
  // These are plain pointers to networks the tests own. An entry must be gone before time moves on
  // without its network.
  std::vector<SimulatedAds*> views;
};

TEST_F(SimulatedAdsTest, LoadsCompleteAfterTheirDelayWithAnAdOrANoFill) {
  struct Case {
    double fill;
    const char* heard;
  } cases[] = {{1, "loaded"}, {0, "failed: no fill: the network has no ad for unit-i now"}};
  for (const Case& c : cases) {
    heard.clear();
    // With a delay of 2 s, or 120 frames, the first stretch ends at frame 114 and the second at
    // frame 126.
    auto network = Network({c.fill, 2});
    std::shared_ptr<sdk::InterstitialAd> ad;
    network->LoadInterstitial("unit-i", {}, Keep(&ad));
    Seconds(1.9);
    EXPECT_TRUE(heard.empty());
    Seconds(0.2);
    ASSERT_EQ(heard, std::vector<std::string>{c.heard});
    EXPECT_EQ(ad != nullptr, c.fill > 0);
    if (ad) {
      EXPECT_TRUE(ad->CanShowAd());
    }
  }
}

TEST_F(SimulatedAdsTest, AnInterstitialClosesOnlyAfterItsWaitAndOnce) {
  auto network = Network({1, 0});
  views.push_back(network.get());
  std::shared_ptr<sdk::InterstitialAd> ad;
  network->LoadInterstitial("unit-i", {}, Keep(&ad));
  Seconds(0.1);
  ASSERT_TRUE(ad);
  ad->SetEvents(Events());
  ad->Show();
  ASSERT_TRUE(network->FullScreen());
  EXPECT_EQ(network->FullScreen()->kind, SimulatedAds::Kind::Interstitial);
  EXPECT_FALSE(ad->CanShowAd()) << "a shown ad is used up";
  // The two stretches, 4.9 s and then 0.2 s, put the end of the wait between 4.9 and 5.1 s after
  // the show.
  Seconds(4.9);
  EXPECT_FALSE(network->CanClose());
  network->Close();
  EXPECT_TRUE(network->FullScreen()) << "no close before the wait";
  Seconds(0.2);
  ASSERT_TRUE(network->CanClose());
  network->Close();
  // The second close finds nothing on the screen, and the list below must hold a single "closed".
  network->Close();
  EXPECT_FALSE(network->FullScreen());
  Seconds(0.1);
  EXPECT_EQ(heard, (std::vector<std::string>{"loaded", "closed"}));
}

TEST_F(SimulatedAdsTest, AVideoEarnsOnlyWhenItRunsToItsEnd) {
  for (const bool toTheEnd : {true, false}) {
    SCOPED_TRACE(toTheEnd ? "watched" : "closed early");
    heard.clear();
    // The network of the previous round ended with its scope, so its pointer must not be ticked
    // again.
    views.clear();
    auto network = Network({1, 0, 3});
    views.push_back(network.get());
    std::shared_ptr<sdk::RewardedAd> ad;
    network->LoadRewarded("unit-r", {}, Keep(&ad));
    Seconds(0.1);
    ASSERT_TRUE(ad);
    ad->SetEvents(Events());
    ad->Show(Note("earned"));
    EXPECT_TRUE(network->CanClose()) << "a video may be given up at any moment";
    // The video lasts 3 s here: 3.1 s passes its end and 2.5 s stops short of it.
    Seconds(toTheEnd ? 3.1 : 2.5);
    EXPECT_EQ(network->FullScreen()->earned, toTheEnd);
    network->Close();
    Seconds(0.1);
    const std::vector<std::string> watched{"loaded", "earned", "closed"}, given{"loaded", "closed"};
    EXPECT_EQ(heard, toTheEnd ? watched : given);
  }
}

TEST_F(SimulatedAdsTest, AShowThatCannotOpenReportsWhyAndUsesTheAdUp) {
  auto network = Network({1, 0});
  std::shared_ptr<sdk::InterstitialAd> first, second;
  network->LoadInterstitial("unit-i", {}, Keep(&first));
  network->LoadInterstitial("unit-i", {}, Keep(&second));
  Seconds(0.1);
  first->SetEvents(Events());
  second->SetEvents(Events());
  first->Show();
  second->Show();
  Seconds(0.1);
  EXPECT_EQ(heard.back(), "failed to open: another ad is on the screen");
  EXPECT_FALSE(second->CanShowAd());
  // Nothing has closed the first ad, yet the reason is now the used-up ad and no longer the
  // occupied screen.
  second->Show();
  Seconds(0.1);
  EXPECT_EQ(heard.back(), "failed to open: the ad was shown already");

  // Shows set to fail, and a network without its screen.
  auto failing = Network({1, 0, 10, 1});
  auto blind = Network({1, 0});
  blind->SetFullScreenView(false);
  for (auto* n : {failing.get(), blind.get()}) {
    std::shared_ptr<sdk::InterstitialAd> ad;
    n->LoadInterstitial("unit-i", {}, Keep(&ad));
    Seconds(0.1);
    ad->SetEvents(Events());
    ad->Show();
    EXPECT_FALSE(n->FullScreen());
    Seconds(0.1);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reason open.
    EXPECT_EQ(heard.back().rfind("failed to open: ", 0), 0u) << heard.back();
  }
}

TEST_F(SimulatedAdsTest, ADestroyedAdIsNeverHeardFromAgain) {
  auto network = Network({1, 0});
  views.push_back(network.get());
  std::shared_ptr<sdk::RewardedAd> ad;
  network->LoadRewarded("unit-r", {}, Keep(&ad));
  Seconds(0.1);
  ad->SetEvents(Events());
  ad->Show(Note("earned"));
  ad->Destroy();
  // Time runs on and a close is asked for, so an earning or a close that still got through would
  // be in the list.
  Seconds(11);
  network->Close();
  Seconds(0.1);
  EXPECT_EQ(heard, std::vector<std::string>{"loaded"});
}

TEST_F(SimulatedAdsTest, ABannerShowsItsAdOnceLoadedAndTheLastShownIsOnTop) {
  auto network = Network({1, 2});
  auto first = network->CreateBanner("unit-b", sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  first->LoadAd({});
  first->Show();
  Seconds(1.9);
  EXPECT_FALSE(first->Loaded());
  EXPECT_FALSE(network->VisibleBanner()) << "an empty banner shows nothing";
  Seconds(0.2);
  EXPECT_TRUE(first->Loaded());
  ASSERT_TRUE(network->VisibleBanner());
  EXPECT_EQ(network->VisibleBanner()->size.width, 320);
  EXPECT_EQ(network->VisibleBanner()->size.height, 50);
  first->Hide();
  EXPECT_FALSE(network->VisibleBanner());
  // The banner is shown again first, so that its disappearance is the work of the destroy and not
  // of the earlier hide.
  first->Show();
  first->Destroy();
  EXPECT_FALSE(network->VisibleBanner());
  EXPECT_FALSE(first->Loaded());

  // Without a fill it never shows; the player's refusal makes it plain.
  sdk::PlayerConsent::Set(sdk::ConsentChoice::RejectAll());
  auto empty = Network({0, 0});
  auto none = empty->CreateBanner("unit-b", sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  none->LoadAd({});
  none->Show();
  // This one comes from the first network, which has a fill, and is loaded after the refusal, so
  // it does show but without personalisation.
  auto plain = network->CreateBanner("unit-b", sdk::AdSize::Banner(), sdk::AdPosition::Bottom);
  plain->LoadAd({});
  plain->Show();
  Seconds(2.1);
  EXPECT_FALSE(empty->VisibleBanner());
  ASSERT_TRUE(network->VisibleBanner());
  EXPECT_FALSE(network->VisibleBanner()->personalised);
}

}  // namespace
