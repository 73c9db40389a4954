// When the frame loop lets the backend wait: a still screen is drawn once and
// then waited on, timers still wake the game when they are due, and what
// moves keeps the display's rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Routine.h"
#include "engine/Runtime.h"
#include "engine/Visuals.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Runtime;
using enginetest::FakePlatform;
using platform::InputEvent;

namespace {

// Stands in for the desktop: after a frame that must follow at once its
// clock moves by a display frame; otherwise it jumps to the time the game
// asked to be woken, as if no event came in between.
class WaitingPlatform : public FakePlatform {
 public:
  bool keepsFrame = true;
  int framesDrawn = 0;
  double clock = 0;
  platform::FramePacing pacing;
  double waitAsked = 0;  // seconds from the end of the last frame to its wake-up

  double RealTimeSeconds() const override { return clock; }
  void SetFramePacing(const platform::FramePacing& p) override {
    pacing = p;
    waitAsked = p.continuous ? 0 : p.wakeAt - clock;
  }
  bool KeepsLastFrame() const override { return keepsFrame; }
  void BeginDraw(const platform::RGBA& clear) override {
    ++framesDrawn;
    FakePlatform::BeginDraw(clear);
  }
  void FinishFrame() override {
    FakePlatform::FinishFrame();
    clock = pacing.continuous ? clock + 1.0 / 60.0 : std::max(clock, pacing.wakeAt);
    pacing = {};
  }
};

// Notes the real time of the frame in which `Mark` runs.
class Marker : public engine::Component {
 public:
  std::optional<double> at;
  void Mark() {
    if (!at) at = GetScene().Clock().realTime;
  }
  engine::Routine WaitThenMark(bool realtime, float seconds) {
    if (realtime)
      co_await engine::WaitRealtime(seconds);
    else
      co_await engine::Wait(seconds);
    Mark();
  }
};

class PacingTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform.drawing = true;
    engine::Prefs().Open(&platform, platform.Dir() / "prefs.json");
    runtime = std::make_unique<Runtime>(&platform);
    auto* o = Scene().CreateObject("still");
    o->AddComponent<engine::ImageVisual>()->sprite = "dot";
    still = o;
  }
  void TearDown() override {
    runtime.reset();
    engine::Prefs().Reset();
  }
  engine::Scene& Scene() { return runtime->GetScene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(runtime->RunFrame());
  }
  // Runs `fn` in the per-frame hooks of the next frame.
  void DuringNextFrame(std::function<void()> fn) {
    auto* hook = still->AddComponent<enginetest::Recorder>(&hookLog, "hook");
    Frames(1);
    hook->onFrame = [hook, fn] {
      const std::function<void()> once = fn;
      hook->onFrame = nullptr;  // destroys this closure: only locals from here
      once();
    };
  }
  WaitingPlatform platform;
  std::unique_ptr<Runtime> runtime;
  engine::SceneObject* still = nullptr;
  std::vector<std::string> hookLog;
};

TEST_F(PacingTest, AStillScreenIsDrawnOnceAndThenWaitedOn) {
  Frames(1);
  EXPECT_EQ(platform.framesDrawn, 1);
  EXPECT_TRUE(runtime->Pacing().continuous) << "the picture just changed";
  Frames(1);
  EXPECT_FALSE(runtime->Pacing().continuous);
  // Nothing due: the next frame after an event or the idle step.
  EXPECT_NEAR(platform.waitAsked, Runtime::kIdleFrameSeconds, 1e-9);
  const double before = platform.RealTimeSeconds();
  Frames(10);
  EXPECT_EQ(platform.framesDrawn, 1) << "an unchanged picture is not drawn again";
  EXPECT_NEAR(platform.RealTimeSeconds() - before, 10 * Runtime::kIdleFrameSeconds, 1e-9);

  // What moves is drawn, and the frame after it follows at once.
  still->SetAnchoredPosition({1, 0});
  Frames(1);
  EXPECT_EQ(platform.framesDrawn, 2);
  EXPECT_TRUE(runtime->Pacing().continuous);

  // A backend that does not keep its last frame (headless) is sent every one.
  platform.keepsFrame = false;
  Frames(3);
  EXPECT_EQ(platform.framesDrawn, 5);
}

TEST_F(PacingTest, TimersWakeTheGameWhenTheyAreDue) {
  struct Case {
    const char* name;
    float timeScale;
    std::function<void(Marker&)> start;
    double due;  // real seconds after the start
  };
  const Case cases[] = {
      {"a delayed call", 1, [](Marker& m) { m.Invoke("Mark", 0.36f); }, 0.36},
      {"a delayed call at half speed", 0.5f, [](Marker& m) { m.Invoke("Mark", 0.2f); }, 0.4},
      {"a routine waiting", 1, [](Marker& m) { m.StartRoutine(m.WaitThenMark(false, 0.25f)); }, 0.25},
      {"a routine waiting real time", 0.5f, [](Marker& m) { m.StartRoutine(m.WaitThenMark(true, 0.45f)); }, 0.45},
      {"a tween after its delay", 1,
       [](Marker& m) { m.GetScene().Tweens().Value(&m, 0, 1, 0.5f, [&m](float) { m.Mark(); }).SetDelay(0.3f); }, 0.3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Scene().Clock().timeScale = c.timeScale;
    auto* marker = still->AddComponent<Marker>();
    marker->RegisterInvokable("Mark", [marker] { marker->Mark(); });
    Frames(3);  // settled: waiting
    ASSERT_FALSE(runtime->Pacing().continuous);
    const int framesBefore = platform.framesFinished;
    const double start = Scene().Clock().realTime;
    c.start(*marker);
    while (!marker->at && platform.framesFinished - framesBefore < 100) Frames(1);
    ASSERT_TRUE(marker->at.has_value());
    // On time: not early, and not a step of the idle pace late.
    EXPECT_NEAR(*marker->at - start, c.due, 1e-3);
    // Waited for rather than run up to at the display's rate.
    EXPECT_LT(platform.framesFinished - framesBefore, 10);
  }
}

TEST_F(PacingTest, WhatMovesOrRespondsKeepsTheDisplayRate) {
  struct Case {
    const char* name;
    bool background;
    std::function<void(PacingTest&)> act;
    bool continuous;
  };
  const Case cases[] = {
      {"nothing", false, [](PacingTest&) {}, false},
      {"a playing tween", false, [](PacingTest& t) { t.Scene().Tweens().Value(&t, 0, 1, 10, [](float) {}); }, true},
      {"input", false,
       [](PacingTest& t) {
         InputEvent e;
         e.phase = platform::PointerPhase::Move;
         t.platform.InjectEvent(e);
       },
       true},
      {"a routine started in the frame", false,
       [](PacingTest& t) {
         auto* m = t.still->AddComponent<Marker>();
         t.Frames(2);
         t.DuringNextFrame([m] { m->StartRoutine(m->WaitThenMark(false, 5)); });
       },
       true},
      {"a component added in the frame", false,
       [](PacingTest& t) { t.DuringNextFrame([&t] { t.still->AddComponent<Marker>(); }); }, true},
      {"a playing tween in the background", true,
       [](PacingTest& t) { t.Scene().Tweens().Value(&t, 0, 1, 10, [](float) {}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Frames(2);
    if (c.background) {
      InputEvent e;
      e.kind = InputEvent::Kind::Background;
      platform.InjectEvent(e);
      Frames(1);
    }
    ASSERT_FALSE(runtime->Pacing().continuous);
    c.act(*this);
    Frames(1);
    EXPECT_EQ(runtime->Pacing().continuous, c.continuous);
    if (!c.continuous) {
      EXPECT_NEAR(platform.waitAsked, Runtime::kIdleFrameSeconds, 1e-9);
    }
  }
}

}  // namespace
