// When the frame loop lets the backend wait: a still screen is drawn once and
// then waited on, timers still wake the game when they are due, and what
// moves keeps the display's rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/DrawList.h"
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

namespace {

// A backend that redraws regions of the frame it keeps, and notes how each
// frame was drawn.
class RegionPlatform : public WaitingPlatform {
 public:
  int wholeFrames = 0, regionFrames = 0;
  bool drawsRegions = true;
  engine::PixelRect lastRegion;
  bool DrawsRegions() const override { return keepsFrame && drawsRegions; }
  void BeginDraw(const platform::RGBA& clear) override {
    ++wholeFrames;
    WaitingPlatform::BeginDraw(clear);
  }
  void BeginDrawRegion(const platform::RGBA& clear, float x, float y, float w, float h) override {
    ++regionFrames;
    lastRegion = {x, y, w, h};
    FakePlatform::BeginDraw(clear);
  }
};

// Changes its image's alpha every frame, as a breathing glow does.
class Breathing : public engine::Component {
 public:
  engine::ImageVisual* image = nullptr;
  float step = 0.05f;
  void OnFrame() override {
    image->color.a += step;
    if (image->color.a >= 1.f || image->color.a <= 0.f) step = -step;
    image->color.a = std::clamp(image->color.a, 0.f, 1.f);
  }
};

class AmbientTest : public ::testing::Test {
 public:
  void SetUp() override {
    platform.drawing = true;
    engine::Prefs().Open(&platform, platform.Dir() / "prefs.json");
    runtime = std::make_unique<Runtime>(&platform);
    // A still picture, a small glow in a corner, a label.
    auto* back = Scene().CreateObject("back");
    back->SetSize({2, 2});
    back->SetAnchoredPosition({2, 2});
    back->AddComponent<engine::ImageVisual>()->sprite = "back";
    glow = Scene().CreateObject("glow");
    glow->SetSize({0.5f, 0.5f});
    glow->SetAnchoredPosition({-3, 3});
    auto* image = glow->AddComponent<engine::ImageVisual>();
    image->sprite = "glow";
    image->color.a = 0.5f;
    glow->AddComponent<Breathing>()->image = image;
    label = Scene().CreateObject("label")->AddComponent<engine::TextVisual>();
    label->Object()->SetSize({1, 0.3f});
    label->Object()->SetAnchoredPosition({3, -4});
    label->text = "00:01";
  }
  void TearDown() override {
    runtime.reset();
    engine::Prefs().Reset();
  }
  engine::Scene& Scene() { return runtime->GetScene(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(runtime->RunFrame());
  }
  // Whether the sprite went to the backend in the last frame drawn.
  bool Sent(const std::string& sprite) const {
    return std::any_of(platform.sprites.begin(), platform.sprites.end(),
                       [&](const platform::SpriteDraw& d) { return d.sprite == sprite; });
  }
  RegionPlatform platform;
  std::unique_ptr<Runtime> runtime;
  engine::SceneObject* glow = nullptr;
  engine::TextVisual* label = nullptr;
};

// A screen whose only motion is ambient is drawn at the ambient pace, and a
// backend that keeps its frame redraws only the glow's rectangle, even as it
// fades out to nothing; the same glow not marked ambient keeps the display's
// rate and redraws its region every frame (and the whole frame as it fades
// out, when it leaves the frame's calls).
TEST_F(AmbientTest, AmbientMotionAloneIsDrawnAFewTimesASecondAndOnlyWhereItIs) {
  for (bool ambient : {true, false}) {
    SCOPED_TRACE(ambient ? "ambient" : "not ambient");
    TearDown();
    SetUp();
    glow->SetAmbientMotion(ambient);
    Frames(3);
    const int whole = platform.wholeFrames;
    const double start = platform.RealTimeSeconds();
    Frames(40);  // the glow goes to nothing and back on the way
    EXPECT_EQ(runtime->Pacing().continuous, !ambient);
    EXPECT_EQ(runtime->GetScene().AmbientChange(), ambient);
    EXPECT_NEAR(platform.RealTimeSeconds() - start, 40 * (ambient ? engine::Scene::kAmbientFrameSeconds : 1.0 / 60),
                1e-6);
    if (ambient) {
      EXPECT_EQ(platform.wholeFrames, whole) << "a region only";
    }
    EXPECT_GE(platform.regionFrames + platform.wholeFrames - whole, 40);
    // The region is the glow's, in whole pixels and a pixel more all round:
    // the still picture is not sent, the glow is.
    const engine::View& view = Scene().GetView();
    const engine::Vec2 centre = view.WorldToScreen({-3, 3});
    const float side = 0.5f * view.PixelsPerWorld();
    EXPECT_NEAR(platform.lastRegion.x, std::floor(centre.x - side / 2) - 1, 1.01);
    EXPECT_NEAR(platform.lastRegion.w, side + 2, 2.01);
    EXPECT_TRUE(Sent("glow"));
    EXPECT_FALSE(Sent("back"));
  }
}

// A change over much of the window, or of the calls themselves, is drawn
// whole; a small one (a clock's label) in its region; a backend without
// regions gets whole frames.
TEST_F(AmbientTest, ASmallChangeRedrawsItsRegionAndALargeOneTheWholeFrame) {
  struct Case {
    const char* what;
    std::function<void(AmbientTest&)> change;
    bool regions;
    bool whole;
  } cases[] = {
      {"a label's text", [](AmbientTest& t) { t.label->text = "00:02"; }, true, false},
      {"a label's text, on a backend without regions", [](AmbientTest& t) { t.label->text = "00:02"; }, false, true},
      {"the picture over the window", [](AmbientTest& t) { t.Scene().ClearColor().r = 0.5f; }, true, true},
      {"a new picture", [](AmbientTest& t) { t.Scene().CreateObject("new")->AddComponent<engine::ImageVisual>(); },
       true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    glow->SetActive(false);
    platform.drawsRegions = c.regions;
    Frames(3);
    const int whole = platform.wholeFrames, regions = platform.regionFrames;
    c.change(*this);
    Frames(1);
    EXPECT_EQ(platform.wholeFrames - whole, c.whole ? 1 : 0);
    EXPECT_EQ(platform.regionFrames - regions, c.whole ? 0 : 1);
    EXPECT_TRUE(runtime->Pacing().continuous) << "the picture changed";
  }
}

// While a service's screen covers the game, ambient motion is left as it was
// on the screen and its frames come at the pace of a screen at rest; an
// ambient tween alone paces frames as ambient motion does.
TEST_F(AmbientTest, HeldAmbientMotionIsNotDrawnAndAnAmbientTweenPacesAsAmbient) {
  glow->SetAmbientMotion(true);
  Frames(3);
  Scene().HoldAmbientMotion(true);
  const int whole = platform.wholeFrames, regions = platform.regionFrames;
  Frames(20);
  EXPECT_EQ(platform.wholeFrames, whole);
  EXPECT_EQ(platform.regionFrames, regions);
  EXPECT_FALSE(runtime->Pacing().continuous);
  EXPECT_NEAR(platform.waitAsked, Runtime::kIdleFrameSeconds, 1e-9);
  // Let go, it is drawn again from the picture the screen shows.
  Scene().HoldAmbientMotion(false);
  Frames(1);
  EXPECT_EQ(platform.regionFrames, regions + 1);

  glow->GetComponent<Breathing>()->SetEnabled(false);
  Frames(2);
  Scene().Tweens().Scale(glow, engine::Vec3::One(1.05f), 9).SetAmbient();
  Frames(2);
  EXPECT_FALSE(runtime->Pacing().continuous);
  EXPECT_NEAR(platform.waitAsked, engine::Scene::kAmbientFrameSeconds, 1e-9);
}

}  // namespace
