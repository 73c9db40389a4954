// Work handed to the frame loop from other threads: it runs at the start of
// the next frame, before the frame hooks, in the order posted; what it posts
// waits a frame; a source settles before and moves on after the delivery.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/HandOver.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class RecordingSource : public engine::HandOver::Source {
 public:
  explicit RecordingSource(std::vector<std::string>* log) : log_(log) {}
  void Settle(double until) override { log_->push_back("settle " + std::to_string(static_cast<int>(until * 60 + 0.5))); }
  void Advance(double now) override { log_->push_back("advance " + std::to_string(static_cast<int>(now * 60 + 0.5))); }

 private:
  std::vector<std::string>* log_;
};

TEST(HandOver, PostedWorkRunsBeforeTheFrameHooksOfTheNextFrameInOrder) {
  std::vector<std::string> log;  // outlives the scene, whose hooks write to it
  engine::Scene scene(nullptr);
  auto* recorder = scene.CreateObject("Watcher")->AddComponent<enginetest::Recorder>(&log, "hook");
  (void)recorder;
  scene.Tick(kFrame, {});
  log.clear();

  // From another thread, as an outside service's callback arrives.
  std::thread worker([&] {
    scene.Handover().Post([&] { log.push_back("first"); });
    scene.Handover().Post([&] {
      log.push_back("second");
      // Posted while the delivery runs: the next frame's.
      scene.Handover().Post([&] { log.push_back("later"); });
    });
  });
  worker.join();
  EXPECT_EQ(scene.Handover().Pending(), 2u);
  EXPECT_TRUE(log.empty()) << "nothing runs before the frame";

  scene.Tick(kFrame, {});
  EXPECT_EQ(log, (std::vector<std::string>{"first", "second", "hook.frame"}));
  log.clear();
  scene.Tick(kFrame, {});
  EXPECT_EQ(log, (std::vector<std::string>{"later", "hook.frame"}));
}

TEST(HandOver, ASourceSettlesToTheLastFrameBeforeTheWorkAndMovesOnAfter) {
  std::vector<std::string> log;
  RecordingSource source(&log);
  engine::Scene scene(nullptr);
  scene.Handover().AddSource(&source);
  scene.Handover().Post([&] { log.push_back("work"); });
  scene.Tick(kFrame, {});
  scene.Tick(kFrame, {});
  EXPECT_EQ(log, (std::vector<std::string>{"settle 0", "work", "advance 1", "settle 1", "advance 2"}));
  // A source that goes is not asked again.
  scene.Handover().RemoveSource(&source);
  log.clear();
  scene.Tick(kFrame, {});
  EXPECT_TRUE(log.empty());
}

}  // namespace
