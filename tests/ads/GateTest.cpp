// The interstitial frequency gate of the ads channel: least spacing, the
// cycle's count, forced requests, and the first cycle on either phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/KelmarAdsInstance.h"
#include "tests/ads/AdsTestUtil.h"

namespace {

// Requests of one scenario in ascending order of `at`; countAfter is checked after refused
// requests too, because those also use up a count.
struct Request {
  double at;  // seconds after the channel was created
  bool isForce;
  bool approved;
  int countAfter;
};

struct Scenario {
  const char* name;
  bool onIos;
  const char* config;  // an ad configuration in force, or ""
  std::vector<Request> requests;
};

class GateTest : public adstest::AdsFixture {};

TEST_F(GateTest, ApprovesByTheCycleAndTheSpacing) {
  // With no configuration the rows show a least spacing of 60 s, a long spacing of 240 s and a
  // count of 3. iOS starts from 3: the requests at 61 and 62 leave 2 and 1, and the one at 63
  // reaches 0 and is approved, which sets the count back to 3. Android starts from 2, so its first
  // approval comes one request earlier. In the last scenario the first cycle still starts from 3,
  // and the configured count of 1 applies from the approval at 11 s on.
  const Scenario scenarios[] = {
      {"three ordinary requests on iOS",
       true,
       "",
       {{61, false, false, 2}, {62, false, false, 1}, {63, false, true, 3}, {64, false, false, 2}}},
      {"Android's first cycle is one request shorter, later ones are not",
       false,
       "",
       {{61, false, false, 1},
        {62, false, true, 3},
        {123, false, false, 2},
        {124, false, false, 1},
        {125, false, true, 3}}},
      {"a forced request needs the least spacing and uses up a count",
       false,
       "",
       {{61, false, false, 1}, {62, false, true, 3}, {121, true, false, 2}, {122, true, true, 3}}},
      {"the long spacing always suffices", true, "", {{239, false, false, 2}, {240, false, true, 3}}},
      {"a spent count still waits for the least spacing",
       true,
       "",
       {{10, false, false, 2},
        {20, false, false, 1},
        {30, false, false, 0},
        {40, false, false, -1},
        {59, true, false, -2},
        {60, false, true, 3}}},
      {"the configuration's spacings and count",
       true,
       R"({"ngsCount":1,"minNgsTim":10,"ngsTim":30})",
       {{9, false, false, 2},
        {10, false, false, 1},
        {11, false, true, 1},
        {21, false, true, 1},
        {30, true, false, 0},
        {31, true, true, 1}}},
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    KelmarAdsInstance::onIos = s.onIos;
    engine::Scene own{&machine};  // a fresh channel and clock start for each scenario
    // The wall clock is set back before the component is created, because a new channel takes its
    // first ngsTim from it.
    engine::WallClock::SetLocal(kStart);
    auto* ads = own.CreateObject("KelmarAdsInstance")->AddComponent<KelmarAdsInstance>();
    if (*s.config) {
      ASSERT_TRUE(ads->adData.FromJson(s.config));
    }
    EXPECT_EQ(ads->ngsTim, UnixStart());
    // Before the first tick both phones hold 2; the extra iOS request shows up only once frames
    // run.
    EXPECT_EQ(ads->ngsCount, 2) << "before the channel starts";
    int frames = 0;
    for (const Request& r : s.requests) {
      SCOPED_TRACE("request at " + std::to_string(r.at) + " s");
      // The frame counter carries over between requests, so a request at 61 s is made after 3660
      // frames in total, not 3660 more.
      for (; frames < static_cast<int>(r.at * 60); ++frames) own.Tick(kFrame, {});
      EXPECT_EQ(ads->ShowNGS(r.isForce), r.approved);
      EXPECT_EQ(ads->ngsCount, r.countAfter);
      if (r.approved) {
        EXPECT_EQ(ads->ngsTim, UnixStart() + static_cast<int64_t>(r.at));
      }
    }
  }
}

TEST_F(GateTest, ResetStartsACycleNow) {
  auto* ads = scene.CreateObject("KelmarAdsInstance")->AddComponent<KelmarAdsInstance>();
  At(100);
  ads->adData.ngsCount = 4;
  ads->ResetNgsCount();
  EXPECT_EQ(ads->ngsTim, UnixStart() + 100);
  EXPECT_EQ(ads->ngsCount, 4);
  // This is 59 s after the reset at 100 s, one second short of the least spacing, so even a forced
  // request is refused.
  At(159);
  EXPECT_FALSE(ads->ShowNGS(true));
}

}  // namespace
