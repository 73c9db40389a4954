// The leaderboard client of a build without a leaderboard service: it says
// once that there is none, and every request made all the same fails,
// always on a later frame, never inside the call.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/UnconfiguredLeaderboardClient.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

class LeaderboardClientTest : public ::testing::Test {
 protected:
  LeaderboardClientTest() {
    client = scene.CreateObject("LeaderboardClient")->AddComponent<UnconfiguredLeaderboardClient>();
  }
  // Answers are delivered by ticks, so a test decides by the number of frames how far a request
  // gets.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.0 / 60, {});
  }
  engine::Scene scene{nullptr};
  // Owned by the scene: once its object is destroyed this pointer must not be used.
  UnconfiguredLeaderboardClient* client = nullptr;
};

TEST_F(LeaderboardClientTest, EveryRequestFailsOnTheNextFrame) {
  ASSERT_EQ(LeaderboardClient::Current(), client);
  std::vector<std::string> answers;
  auto uploaded = [&](bool) { answers.push_back("uploaded"); };
  auto entries = [&](const std::vector<LeaderboardEntry>&) { answers.push_back("entries"); };
  // Makes an error handler that marks its answer with a tag. The tag is captured by value because
  // the handler runs frames later, when the argument is gone; answers outlives the handlers and is
  // taken by reference.
  auto failed = [&](const std::string& tag) {
    return [&answers, tag](const std::string& message) { answers.push_back(tag + ": " + message); };
  };
  Frames(3);
  client->UploadEntry("Guest_1", 900, uploaded, failed("upload"));
  client->GetEntries(entries, failed("get"));
  EXPECT_TRUE(answers.empty()) << "never inside the call";
  Frames(1);
  // Both answers come in one frame, in the order of the requests, and neither success callback has
  // run.
  EXPECT_EQ(answers, (std::vector<std::string>{"upload: leaderboard service not configured",
                                               "get: leaderboard service not configured"}));
  Frames(10);
  EXPECT_EQ(answers.size(), 2u) << "exactly one answer a request";
}

// A screen that asks once from its frame step and notes the frame of the answer.
class Asker : public engine::Component {
 public:
  // 0 means not yet. That works because the first tick already runs as frame 1.
  uint64_t askedIn = 0, answeredIn = 0;
  void OnFrame() override {
    if (askedIn) return;
    askedIn = GetScene().Clock().frame;
    LeaderboardClient::Current()->GetEntries(nullptr,
                                             [this](const std::string&) { answeredIn = GetScene().Clock().frame; });
  }
};

// One asker is created ahead of the client and one behind it. A client that answered from its own
// step whatever was waiting would answer an asker stepped before it within frame 1; both must hear
// in frame 2.
TEST(LeaderboardClientOrder, AnAnswerComesOnTheNextFrameWhicheverStepAsked) {
  engine::Scene scene{nullptr};
  auto* before = scene.CreateObject("Before")->AddComponent<Asker>();
  scene.CreateObject("LeaderboardClient")->AddComponent<UnconfiguredLeaderboardClient>();
  auto* after = scene.CreateObject("After")->AddComponent<Asker>();
  for (int i = 0; i < 3; ++i) scene.Tick(1.0 / 60, {});
  for (const Asker* a : {before, after}) {
    EXPECT_EQ(a->askedIn, 1u);
    EXPECT_EQ(a->answeredIn, 2u);
  }
}

TEST_F(LeaderboardClientTest, ARetryFromTheErrorHandlerIsAnsweredOnALaterFrame) {
  int errors = 0;
  uint64_t lastFrame = 0;
  // A named std::function, because the handler passes itself on as the callback of the next
  // request. It is captured by reference and so has to live until the last answer.
  std::function<void(const std::string&)> retry = [&](const std::string&) {
    // If a request made while answers are handed out were answered in the same round, the frame
    // would not have moved on and all three errors would fall into one tick.
    EXPECT_GT(scene.Clock().frame, lastFrame);
    lastFrame = scene.Clock().frame;
    // The first and second errors ask again, the third does not, so the count stays at 3 through
    // the five frames below.
    if (++errors < 3) client->GetEntries(nullptr, retry);
  };
  client->GetEntries(nullptr, retry);
  Frames(1);
  EXPECT_EQ(errors, 1);
  Frames(1);
  EXPECT_EQ(errors, 2);
  Frames(5);
  EXPECT_EQ(errors, 3);

  // An upload without any callback is allowed: it is answered quietly, and
  // the request after it is answered as any other.
  enginetest::LogCapture log;
  client->UploadEntry("Ann", 1, nullptr, nullptr);
  std::vector<std::string> after;
  client->GetEntries(nullptr, [&](const std::string& why) { after.push_back(why); });
  Frames(1);
  EXPECT_EQ(after, std::vector<std::string>{"leaderboard service not configured"});
  // The capture began after the client's first frames, so its one notice about the missing service
  // is not in it.
  EXPECT_TRUE(log.lines.empty());
  Frames(3);
  EXPECT_EQ(after.size(), 1u);
}

// Builds its own scene instead of using the fixture, whose client exists before a test body can
// start capturing the log.
TEST(LeaderboardClientWithoutService, SaysOnceThatThereIsNoServiceAndThatItIsNotConfigured) {
  enginetest::LogCapture log;
  engine::Scene scene{nullptr};
  auto* client = scene.CreateObject("LeaderboardClient")->AddComponent<UnconfiguredLeaderboardClient>();
  for (int i = 0; i < 5; ++i) scene.Tick(1.0 / 60, {});
  EXPECT_FALSE(client->Configured());
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].first, engine::LogLevel::Info);
  // rfind from position 0 matches at the start only, so the rest of the line is free to change.
  EXPECT_EQ(log.lines[0].second.rfind("Leaderboard: no service address is set (leaderboard.url)", 0), 0u);
}

TEST_F(LeaderboardClientTest, TheClientIsCurrentWhileItLives) {
  scene.Find("LeaderboardClient")->Destroy();
  // The destroyed object is given a frame to go before Current is asked.
  Frames(1);
  EXPECT_EQ(LeaderboardClient::Current(), nullptr);
}

}  // namespace
