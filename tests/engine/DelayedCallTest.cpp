// Delayed calls by registered name, on scaled time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Scene;
using enginetest::Host;

namespace {

// Schedules calls by name on a component and moves the scene's clock by hand to see when they run.
// The fixture registers "ping" on one host, and each call notes the scaled time at which it came.
// A frame is a quarter of a second, which binary floating point holds exactly, so expected times
// can be compared without tolerance.
constexpr float kDt = 0.25f;

class DelayedCallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host = scene.CreateObject("host")->AddComponent<Host>();
    host->RegisterInvokable("ping", [this] { calls.push_back(scene.Clock().time); });
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kDt, {});
  }

  Scene scene{nullptr};
  Host* host = nullptr;
  std::vector<double> calls;  // scaled time of each call
};

TEST_F(DelayedCallTest, FiresOnceAtTheScaledTime) {
  struct Case {
    float timeScale;
    float delay;
    double firesAt;  // scaled seconds
    int frames;
  };
  // At scale 0.5 a frame adds 0.125 scaled seconds, so a delay of 1 takes 8 frames. Zero and
  // negative delays wait for the next frame, at 0.25, and do not fire inside Invoke.
  const Case cases[] = {{1.f, 1.f, 1.0, 4}, {0.5f, 1.f, 1.0, 8}, {1.f, 0.f, 0.25, 1}, {1.f, -3.f, 0.25, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.timeScale << " delay " << c.delay);
    Scene s(nullptr);
    s.Clock().timeScale = c.timeScale;
    auto* h = s.CreateObject("h")->AddComponent<Host>();
    std::vector<double> at;
    h->RegisterInvokable("ping", [&] { at.push_back(s.Clock().time); });
    h->Invoke("ping", c.delay);
    EXPECT_TRUE(h->IsInvoking("ping"));
    // Stops one frame short, to show that the call does not come early.
    for (int i = 0; i < c.frames - 1; ++i) s.Tick(kDt, {});
    EXPECT_TRUE(at.empty());
    s.Tick(kDt, {});
    ASSERT_EQ(at.size(), 1u);
    EXPECT_DOUBLE_EQ(at[0], c.firesAt);
    EXPECT_FALSE(h->IsInvoking("ping"));
    for (int i = 0; i < 8; ++i) s.Tick(kDt, {});
    EXPECT_EQ(at.size(), 1u);
  }
}

TEST_F(DelayedCallTest, CancelByNameStopsOnlyThatName) {
  int other = 0;
  host->RegisterInvokable("other", [&] { ++other; });
  host->Invoke("ping", 0.5f);
  host->Invoke("other", 0.5f);
  host->CancelInvoke("ping");
  EXPECT_FALSE(host->IsInvoking("ping"));
  EXPECT_TRUE(host->IsInvoking("other"));
  // Four frames reach 1.0 s, well past the 0.5 s at which both calls were due.
  Ticks(4);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(other, 1);
}

TEST_F(DelayedCallTest, CancelAllOfAComponentLeavesOtherComponents) {
  auto* second = scene.CreateObject("second")->AddComponent<Host>();
  int theirs = 0;
  // The same name as on the first host: pending calls belong to a component, not to the name
  // alone.
  second->RegisterInvokable("ping", [&] { ++theirs; });
  host->Invoke("ping", 0.5f);
  host->InvokeRepeating("ping", 0.5f, 0.5f);
  second->Invoke("ping", 0.5f);
  host->CancelInvoke();
  Ticks(4);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(theirs, 1);
}

TEST_F(DelayedCallTest, RepeatingCallKeepsItsRhythmUntilCancelled) {
  host->InvokeRepeating("ping", 0.5f, 0.75f);
  Ticks(10);  // up to 2.5 s
  // 0.5, then steps of 0.75; the next call would be due at 2.75, after the 2.5 s that have run.
  EXPECT_EQ(calls, (std::vector<double>{0.5, 1.25, 2.0}));
  EXPECT_TRUE(host->IsInvoking("ping"));
  host->CancelInvoke("ping");
  Ticks(10);
  EXPECT_EQ(calls.size(), 3u);
  EXPECT_FALSE(host->IsInvoking("ping"));
}

TEST_F(DelayedCallTest, CallCanCancelItselfOrScheduleItselfAgain) {
  int n = 0;
  host->RegisterInvokable("self", [&] {
    // Cancelling from inside the call must hold for the repeats still to come, as the ten frames
    // leave time for more than three.
    if (++n == 3) host->CancelInvoke("self");
  });
  host->InvokeRepeating("self", 0.25f, 0.25f);
  int chained = 0;
  host->RegisterInvokable("again", [&] {
    // Scheduling the name again while its own call is running must not be lost, nor run more than
    // the three times asked for.
    if (++chained < 3) host->Invoke("again", 0.25f);
  });
  host->Invoke("again", 0.25f);
  Ticks(10);
  EXPECT_EQ(n, 3);
  EXPECT_EQ(chained, 3);
}

TEST_F(DelayedCallTest, UnknownNameLogsAnErrorAndDoesNothing) {
  enginetest::LogCapture capture;
  host->Invoke("nope", 0.f);
  host->InvokeRepeating("nope", 0.f, 1.f);
  EXPECT_FALSE(host->IsInvoking("nope"));
  Ticks(2);
  // One error for each of the two scheduling calls; asking IsInvoking and ticking on add none.
  EXPECT_EQ(capture.Count(engine::LogLevel::Error), 2);
  EXPECT_NE(capture.lines.at(0).second.find("nope"), std::string::npos);
}

TEST_F(DelayedCallTest, DestroyedComponentIsNeverCalled) {
  host->Invoke("ping", 0.5f);
  host->Object()->Destroy();
  Ticks(4);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
