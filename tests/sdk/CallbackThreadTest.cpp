// The thread an outside service calls back on: a worker thread, or, on a
// machine without threads, the frame loop's hand-over step. Either way a
// call reaches the game in the frame after the one it was due in, never
// inside the call that asked for it, and the same frame on both.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "engine/Scene.h"
#include "sdk/CallbackThread.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class CallbackThreadTest : public ::testing::TestWithParam<bool> {
 protected:
  bool Threaded() const { return GetParam(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame, {});
  }
  // Hands `what` to the frame loop with the frame it arrives in.
  std::function<void()> Report(std::vector<std::pair<int, int>>* seen, int what) {
    return [this, seen, what] {
      scene.Handover().Post([this, seen, what] { seen->emplace_back(what, static_cast<int>(scene.Clock().frame)); });
    };
  }
  engine::Scene scene{nullptr};
};

TEST_P(CallbackThreadTest, ACallDueInOneFrameReachesTheGameInTheNext) {
  sdk::CallbackThread thread(scene.Handover(), Threaded());
  std::vector<std::pair<int, int>> seen;
  // Due at 0.49 s: the clock passes it in frame 30 (0.5 s).
  thread.After(0.49, Report(&seen, 1));
  thread.After(0, Report(&seen, 2));
  EXPECT_EQ(scene.Handover().Pending(), 0u) << "nothing is handed over before a frame settles it";
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}}));
  Frames(29);
  EXPECT_EQ(seen.size(), 1u);
  Frames(1);
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{2, 1}, {1, 31}}));
}

TEST_P(CallbackThreadTest, CallsDueTogetherRunInTheOrderAskedAndMayAskForMore) {
  sdk::CallbackThread thread(scene.Handover(), Threaded());
  std::vector<std::pair<int, int>> seen;
  Frames(1);
  thread.After(0.2, Report(&seen, 1));
  thread.After(0.2, [&, report = Report(&seen, 2)] {
    report();
    // Due at once: it runs in the same settling, after this one.
    thread.After(0, Report(&seen, 3));
  });
  thread.After(0.1, Report(&seen, 0));
  Frames(30);
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, 0);
  EXPECT_EQ((std::vector<int>{seen[1].first, seen[2].first, seen[3].first}), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(seen[1].second, seen[3].second) << "handed over in one frame";
}

TEST_P(CallbackThreadTest, RunsOnAThreadOfItsOwnOnlyWhereTheMachineHasThreads) {
  sdk::CallbackThread thread(scene.Handover(), Threaded());
  std::thread::id ranOn;
  thread.After(0, [&] { ranOn = std::this_thread::get_id(); });
  Frames(2);
  EXPECT_EQ(ranOn != std::this_thread::get_id(), Threaded());
}

TEST_P(CallbackThreadTest, CallsNotRunWhenItStopsAreDropped) {
  std::atomic<int> ran{0};
  {
    sdk::CallbackThread thread(scene.Handover(), Threaded());
    thread.After(5, [&] { ++ran; });
    Frames(10);
  }
  Frames(400);
  EXPECT_EQ(ran.load(), 0);
}

INSTANTIATE_TEST_SUITE_P(Machines, CallbackThreadTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& machine) {
                           return machine.param ? std::string("WorkerThread") : std::string("FrameLoop");
                         });

}  // namespace
