// The two native channels: null answers, one live instance per process,
// the subscription pattern of their results, and the ad configuration poll.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "tests/ads/AdsTestUtil.h"

using adstest::AnsweringAds;
using engine::LogLevel;

namespace {

class ChannelsTest : public adstest::AdsFixture {
 protected:
  template <class T>
  T* Make(const std::string& name) {
    return scene.CreateObject(name)->AddComponent<T>();
  }
};

TEST_F(ChannelsTest, BothChannelsAnswerNothingToEveryCommand) {
  auto* ads = Make<KelmarAdsInstance>("KelmarAdsInstance");
  auto* native = Make<KelmarNativeInstance>("KelmarNativeInstance");
  int reports = 0;
  ads->mCallBack.Add([&](int, const std::string&) { ++reports; });
  native->mCallBack.Add([&](int, const std::string&) { ++reports; });
  for (int code = 100; code <= 200; ++code) {
    EXPECT_EQ(ads->invokeAds(code, "{\"key\":\"x\"}"), "") << code;
    EXPECT_EQ(native->invokeNative(code, "{\"key\":\"x\"}"), "") << code;
  }
  // What reaches the report entry points is dropped on these builds.
  ads->invokeAdsCallback("0|true");
  native->invokeNativeCallback("4|true");
  EXPECT_EQ(reports, 0);
}

TEST_F(ChannelsTest, ALaterAdsChannelRemovesItselfAndLeavesTheGateAlone) {
  machine.online = true;
  auto* first = Make<AnsweringAds>("First");
  At(61);
  EXPECT_FALSE(first->ShowNGS(false));
  const int64_t tim = first->ngsTim;
  const int count = first->ngsCount;
  const size_t asked = first->asked.size();

  // The copy has a native side that would answer its poll; the count
  // outlives it.
  int copySent = 0;
  auto* copy = Make<AnsweringAds>("Second");
  copy->commandsSent = &copySent;
  EXPECT_TRUE(copy->Duplicate());
  EXPECT_TRUE(scene.Find("Second")->Destroying());
  EXPECT_EQ(first->ngsTim, tim);
  EXPECT_EQ(first->ngsCount, count);
  Frames(1);
  EXPECT_EQ(scene.Find("Second"), nullptr) << "gone at the end of its first frame";
  EXPECT_EQ(copySent, 0) << "a copy never polls, not even in its one frame";
  EXPECT_TRUE(KelmarAdsInstance::alreadyCreate) << "the copy's end leaves the first in place";
  At(70);
  EXPECT_EQ(first->ngsCount, count);
  EXPECT_GT(first->asked.size(), asked) << "the first one goes on polling";

  // Once the live one is gone, a new one may start.
  scene.Find("First")->Destroy();
  Frames(1);
  EXPECT_FALSE(KelmarAdsInstance::alreadyCreate);
  EXPECT_FALSE(Make<KelmarAdsInstance>("Third")->Duplicate());
}

TEST_F(ChannelsTest, ALaterServicesChannelRemovesItself) {
  auto* first = Make<KelmarNativeInstance>("First");
  int seen = 0;
  first->mCallBack.Add([&](int, const std::string&) { ++seen; });
  auto* second = Make<KelmarNativeInstance>("Second");
  EXPECT_FALSE(first->Duplicate());
  EXPECT_TRUE(second->Duplicate());
  Frames(1);
  EXPECT_EQ(scene.Find("Second"), nullptr);
  first->NativeCallback(KelmarNative::IG_GAMECENTER, "true");
  EXPECT_EQ(seen, 1);
}

TEST_F(ChannelsTest, SubscribersActOnTheirResultAndLeaveWhileBeingCalled) {
  auto* native = Make<KelmarNativeInstance>("KelmarNativeInstance");
  std::vector<std::string> calls;
  // The home menu's pattern: wait for the permission answer, act on it,
  // and stop listening; other results leave it subscribed.
  int menu = 0;
  menu = native->mCallBack.Add([&](int type, const std::string& msg) {
    if (type != KelmarNative::IG_GRANTEDNOTIFICATION) return;
    calls.push_back(msg == "true" ? "menu: schedule" : "menu: refused");
    native->mCallBack.Remove(menu);
  });
  native->mCallBack.Add(
      [&](int type, const std::string& msg) { calls.push_back("log " + std::to_string(type) + " " + msg); });

  native->NativeCallback(KelmarNative::IG_GAMECENTER, "true");
  native->NativeCallback(KelmarNative::IG_GRANTEDNOTIFICATION, "false");
  native->NativeCallback(KelmarNative::IG_GRANTEDNOTIFICATION, "true");
  EXPECT_EQ(calls, (std::vector<std::string>{"log 3 true", "menu: refused", "log 4 false", "log 4 true"}));
  EXPECT_FALSE(native->mCallBack.Contains(menu));
}

TEST_F(ChannelsTest, ACallSeesTheSubscribersOfItsStart) {
  auto* ads = Make<KelmarAdsInstance>("KelmarAdsInstance");
  ads->AdsCallback(KelmarAds::KA_IG_NGS, "");  // nobody listens: nothing happens
  std::vector<std::string> calls;
  int late = 0, removed = 0;
  ads->mCallBack.Add([&](int, const std::string&) {
    calls.push_back("a");
    ads->mCallBack.Remove(removed);  // one further down leaves before its turn
    if (!late) late = ads->mCallBack.Add([&](int, const std::string&) { calls.push_back("late"); });
  });
  removed = ads->mCallBack.Add([&](int, const std::string&) { calls.push_back("removed"); });
  ads->mCallBack.Add([&](int, const std::string&) { calls.push_back("c"); });
  ads->AdsCallback(KelmarAds::KA_IG_RV, "true");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
  calls.clear();
  ads->AdsCallback(KelmarAds::KA_IG_RV, "true");
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "c", "late"}));
}

// ------------------------------------------------------------------ poll ---

class PollTest : public adstest::AdsFixture {
 protected:
  PollTest() { ads = scene.CreateObject("KelmarAdsInstance")->AddComponent<AnsweringAds>(); }
  AnsweringAds* ads = nullptr;
};

TEST_F(PollTest, AsksEveryFiveSecondsWhileOnlineAndPausesOffline) {
  machine.online = true;
  At(0.5);
  ASSERT_EQ(ads->asked.size(), 1u) << "the first request goes out at once";
  EXPECT_EQ(ads->asked[0], (std::pair<int, std::string>{KelmarAds::KA_GET_REMOTE_OLPARAMS, "tarvok_data"}));
  At(10.5);
  EXPECT_EQ(ads->asked.size(), 3u);  // at 0, 5 and 10 s

  // Two seconds into the next wait the network goes away: the countdown
  // stops where it is, however long the wait.
  At(12.5);
  machine.online = false;
  const float left = ads->checkTime;
  At(100);
  EXPECT_EQ(ads->asked.size(), 3u);
  EXPECT_EQ(ads->checkTime, left);
  machine.online = true;
  At(102.25);
  EXPECT_EQ(ads->asked.size(), 3u) << "what was left of the wait is still to run";
  At(103.25);
  EXPECT_EQ(ads->asked.size(), 4u);
  EXPECT_FALSE(ads->busyAdCheck);
  EXPECT_EQ(ads->adData.ngsTim, 240) << "no configuration: the defaults stay";
}

TEST_F(PollTest, StopsOnceAConfigurationArrived) {
  machine.online = true;
  ads->answer = R"({"busyAd":true,"ngsCount":5,"minNgsTim":30,"rankScope":2,"unknown":1})";
  At(1);
  EXPECT_TRUE(ads->busyAdCheck);
  EXPECT_TRUE(ads->adData.busyAd);
  EXPECT_EQ(ads->adData.ngsCount, 5);
  EXPECT_EQ(ads->adData.minNgsTim, 30);
  EXPECT_EQ(ads->adData.rankScope, 2);
  // The new record replaces the old one: fields it does not name are the
  // defaults, not what start-up had set.
  EXPECT_FALSE(ads->adData.isReview);
  At(60);
  EXPECT_EQ(ads->asked.size(), 1u);
}

TEST_F(PollTest, ABrokenConfigurationKeepsTheDefaultsUntilAGoodOneArrives) {
  struct Case {
    const char* answer;
    bool accepted;
    LogLevel logged;
  };
  const Case cases[] = {
      {"{\"busyAd\":true", false, LogLevel::Error},
      {"[true]", false, LogLevel::Error},
      {"null", false, LogLevel::Error},
      // A configuration with a field of the wrong type is taken; that field
      // keeps its default.
      {R"({"busyAd":"yes","minNgsTim":30})", true, LogLevel::Warning},
  };
  machine.online = true;
  double t = -2.5;  // between the requests, which go out at 0, 5, 10 and 15 s
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    enginetest::LogCapture log;
    ads->answer = c.answer;
    const size_t before = ads->asked.size();
    At(t += 5);
    ASSERT_EQ(ads->asked.size(), before + 1);
    EXPECT_EQ(ads->busyAdCheck, c.accepted);
    EXPECT_FALSE(ads->adData.busyAd);
    EXPECT_EQ(ads->adData.minNgsTim, c.accepted ? 30 : 60);
    EXPECT_EQ(log.Count(c.logged), 1);
  }
}

}  // namespace
