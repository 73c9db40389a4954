// Routines: waits on scaled and real time, frames, conditions, nesting and
// stopping.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Routine;
using engine::Scene;
using engine::SceneObject;
using enginetest::Host;
using Log = std::vector<std::string>;

namespace {

// Exact in binary, so frame counts do not depend on rounding.
constexpr float kDt = 0.25f;

// A scene without a platform, holding one object with one component to own routines. Tests drive
// time by hand through Tick, so nothing here depends on the real clock.
class RoutineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    obj = scene.CreateObject("host");
    host = obj->AddComponent<Host>();
  }
  void Tick(float dt = kDt) { scene.Tick(dt, {}); }
  // Frames until `done` becomes true (or -1 after `limit` frames).
  int FramesUntil(const bool& done, int limit = 100) {
    // Counts from 1, so a routine finished by the first tick gives 1. The flag is taken by
    // reference because the routine changes it during Tick; a copy would stay false.
    for (int i = 1; i <= limit; ++i) {
      Tick();
      if (done) return i;
    }
    return -1;
  }

  // Declared before the scene so that it outlives it: components and routines in the scene hold
  // pointers to this log.
  Log log;
  Scene scene{nullptr};
  SceneObject* obj = nullptr;
  Host* host = nullptr;
};

// The wait is taken by value and so lives in the routine's own frame across the suspension. The
// flag is held by pointer and must outlive the routine.
Routine WaitThenSet(engine::detail::WaitAwaiter wait, bool* done) {
  co_await std::move(wait);
  *done = true;
}

// A scaled wait takes seconds / (kDt * timeScale) frames: 1 / (0.25 * 0.5) = 8. A real-time wait
// leaves the scale out: 0.5 / 0.25 = 2, even at scale 0.
struct TimedCase {
  const char* name;
  float seconds;
  bool realtime;
  float timeScale;
  int frames;  // at kDt real seconds per frame
};

class TimedWaitTest : public RoutineTest, public ::testing::WithParamInterface<TimedCase> {};

TEST_P(TimedWaitTest, ResumesAfterTheRightNumberOfFrames) {
  const TimedCase& c = GetParam();
  scene.Clock().timeScale = c.timeScale;
  bool done = false;
  host->StartRoutine(WaitThenSet(c.realtime ? engine::WaitRealtime(c.seconds) : engine::Wait(c.seconds), &done));
  // The routine has already run up to its wait inside StartRoutine, so this shows that it really
  // suspended there.
  EXPECT_FALSE(done);
  EXPECT_EQ(FramesUntil(done), c.frames);
}

// The last argument turns each case's name into the test's suffix, where gtest accepts letters,
// digits and underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Waits, TimedWaitTest,
                         ::testing::Values(TimedCase{"scaled", 1.f, false, 1.f, 4},
                                           TimedCase{"scaled_at_half_speed_takes_twice_as_long", 1.f, false, 0.5f, 8},
                                           TimedCase{"scaled_at_double_speed", 1.f, false, 2.f, 2},
                                           TimedCase{"realtime_ignores_half_speed", 1.f, true, 0.5f, 4},
                                           TimedCase{"realtime_runs_while_paused", 0.5f, true, 0.f, 2}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(RoutineTest, ScaledWaitNeverEndsWhileTimeIsStopped) {
  scene.Clock().timeScale = 0.f;
  bool done = false;
  host->StartRoutine(WaitThenSet(engine::Wait(0.5f), &done));
  EXPECT_EQ(FramesUntil(done, 20), -1);
  scene.Clock().timeScale = 1.f;
  // The 20 stopped frames added nothing to scaled time, so the full 0.5 s is still to run: two
  // frames of 0.25.
  EXPECT_EQ(FramesUntil(done), 2);
}

// Writes where in the frame each step of the routine ran.
class FrameProbe : public engine::Component {
 public:
  explicit FrameProbe(Log* log) : log_(log) {}
  void OnFrame() override { log_->push_back("frame " + std::to_string(GetScene().Clock().frame)); }

 private:
  Log* log_;
};

// The parameters are copied into the routine's frame and the lambda lives there too, so its
// references to them stay valid across each co_await.
Routine Steps(Scene* scene, Log* log) {
  auto at = [&](const char* what) { log->push_back(std::string(what) + " " + std::to_string(scene->Clock().frame)); };
  at("start");
  co_await engine::NextFrame();
  at("next");
  co_await engine::EndOfFrame();
  at("end");
  co_await engine::NextFrame();
  at("next");
}

TEST_F(RoutineTest, NextFrameAndEndOfFrameResumeAtTheirPlaceInTheFrame) {
  obj->AddComponent<FrameProbe>(&log);
  // One frame passes first, so the clock reads 1 when the routine starts and the start entry can
  // be told from the entries of frame 2.
  Tick();
  host->StartRoutine(Steps(&scene, &log));
  Tick();
  Tick();
  Tick();
  // The routine starts at once; NextFrame resumes after the frame hooks of the
  // following frame; EndOfFrame resumes later in that same frame.
  EXPECT_EQ(log, (Log{"frame 1", "start 1", "frame 2", "next 2", "end 2", "frame 3", "next 3", "frame 4"}));
}

TEST_F(RoutineTest, EndOfFrameRunsAfterDrawingAndBeforeDestruction) {
  enginetest::FakePlatform platform;
  platform.drawing = true;
  // The fixture's scene has no platform and so nothing to draw on; this test needs a scene of its
  // own.
  Scene drawn(&platform);
  SceneObject* o = drawn.CreateObject("o");
  auto* image = o->AddComponent<engine::ImageVisual>();
  image->color = engine::Color::White();
  auto* h = o->AddComponent<Host>();
  size_t rectsAtEnd = 0;
  bool objectStillThere = false;
  // The captures belong to the lambda object, not to the routine's frame, so the lambda must stay
  // alive until the routine has finished. Here it lasts to the end of the test.
  auto probe = [&]() -> Routine {
    co_await engine::EndOfFrame();
    rectsAtEnd = platform.rects.size();
    objectStillThere = drawn.Find("o") == o;
  };
  h->StartRoutine(probe());
  // Destroy takes effect at the end of the frame. The object is still drawn in the next tick,
  // giving one rectangle, and can still be found when EndOfFrame resumes.
  o->Destroy();
  drawn.Tick(kDt, {});
  EXPECT_EQ(rectsAtEnd, 1u);
  EXPECT_TRUE(objectStillThere);
  EXPECT_EQ(drawn.Find("o"), nullptr);
}

TEST_F(RoutineTest, UntilResumesInTheFirstFrameThePredicateHolds) {
  int counter = 0;
  bool done = false;
  host->StartRoutine(WaitThenSet(engine::Until([&] { return counter >= 3; }), &done));
  for (int frame = 1; frame <= 5; ++frame) {
    // The counter rises before the tick, so the predicate first holds in frame 3 and the routine
    // must finish in that very frame, not in the one after.
    ++counter;
    Tick();
    EXPECT_EQ(done, counter >= 3) << "frame " << frame;
  }
}

TEST_F(RoutineTest, UntilAlreadyTrueDoesNotSuspend) {
  bool done = false;
  // No tick follows: the co_await passes straight through, and the flag is set before StartRoutine
  // returns.
  host->StartRoutine(WaitThenSet(engine::Until([] { return true; }), &done));
  EXPECT_TRUE(done);
}

Routine Inner(Log* log, const char* name) {
  log->push_back(std::string(name) + " in");
  co_await engine::NextFrame();
  log->push_back(std::string(name) + " out");
}

// Awaiting another routine runs it to its end before the next line, so b cannot begin until a is
// done.
Routine Outer(Log* log) {
  log->push_back("outer in");
  co_await Inner(log, "a");
  co_await Inner(log, "b");
  co_await engine::Wait(0.5f);
  log->push_back("outer out");
}

TEST_F(RoutineTest, NestedRoutinesRunInsideTheCallerToTheirEnd) {
  auto h = host->StartRoutine(Outer(&log));
  // The nested routine also starts at once, so its first line is logged before any frame has run.
  EXPECT_EQ(log, (Log{"outer in", "a in"}));
  Tick();
  EXPECT_EQ(log, (Log{"outer in", "a in", "a out", "b in"}));
  EXPECT_TRUE(h.Running());
  // This tick ends b and begins the 0.5 s wait; the two after it supply 0.25 s each, so the outer
  // routine ends in the fourth tick overall.
  Tick();
  Tick();
  EXPECT_TRUE(h.Running());
  Tick();
  EXPECT_EQ(log, (Log{"outer in", "a in", "a out", "b in", "b out", "outer out"}));
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

// Counts once on starting and once per frame after that, so the total is 1 plus the number of
// frames it lived through.
Routine Forever(int* steps) {
  for (;;) {
    ++*steps;
    co_await engine::NextFrame();
  }
}

// Puts a level between the handle and the loop, to show that stopping the outer routine also stops
// the one it is waiting for.
Routine NestedForever(int* steps) {
  co_await Forever(steps);
}

TEST_F(RoutineTest, StopRoutineByHandleStopsOnlyThatOne) {
  int a = 0, b = 0, nested = 0;
  auto ha = host->StartRoutine(Forever(&a));
  auto hb = host->StartRoutine(Forever(&b));
  auto hn = host->StartRoutine(NestedForever(&nested));
  Tick();
  host->StopRoutine(ha);
  host->StopRoutine(hn);
  EXPECT_FALSE(ha.Running());
  EXPECT_FALSE(hn.Running());
  EXPECT_TRUE(hb.Running());
  Tick();
  Tick();
  // Both stopped routines counted their start and one tick. The survivor counted its start and all
  // three ticks, which makes 4.
  EXPECT_EQ(a, 2);
  EXPECT_EQ(nested, 2);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(scene.RoutineCount(), 1u);
  host->StopRoutine(ha);  // stopping twice is harmless
}

TEST_F(RoutineTest, HidingTheObjectStopsItsRoutinesForGood) {
  SceneObject* child = obj->CreateChild("child");
  auto* childHost = child->AddComponent<Host>();
  int mine = 0, childs = 0;
  auto h1 = host->StartRoutine(Forever(&mine));
  auto h2 = childHost->StartRoutine(NestedForever(&childs));
  // Hiding the parent also reaches the child, whose routine is a nested one. Both handles must
  // report the stop at once, without a tick.
  obj->SetActive(false);
  EXPECT_FALSE(h1.Running());
  EXPECT_FALSE(h2.Running());
  obj->SetActive(true);
  Tick();
  Tick();
  // Showing the object again does not revive what was stopped: both counts stay at the 1 they
  // gained on starting.
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(childs, 1);
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheComponentStopsItsRoutines) {
  int steps = 0;
  auto h = host->StartRoutine(Forever(&steps));
  host->SetEnabled(false);
  EXPECT_FALSE(h.Running());
  host->SetEnabled(true);
  Tick();
  // Enabling the component again does not bring the routine back, so the tick adds nothing to the
  // first step.
  EXPECT_EQ(steps, 1);
}

TEST_F(RoutineTest, HiddenObjectCannotStartARoutine) {
  enginetest::LogCapture capture;
  obj->SetActive(false);
  int steps = 0;
  auto h = host->StartRoutine(Forever(&steps));
  EXPECT_FALSE(h.Running());
  // Calling Forever merely creates the routine; its body runs once StartRoutine accepts it. A
  // refused start therefore leaves the count at 0.
  EXPECT_EQ(steps, 0);
  EXPECT_EQ(capture.Count(engine::LogLevel::Warning), 1);
}

// waitFirst decides whether the hiding happens inside StartRoutine or in a later frame. keepGoing
// decides whether the routine then suspends once more or ends by itself.
Routine HideSelf(SceneObject* self, Log* log, bool waitFirst, bool keepGoing) {
  if (waitFirst) co_await engine::NextFrame();
  log->push_back("hiding");
  self->SetActive(false);
  log->push_back("after hide");  // the rest of this step still runs
  if (!keepGoing) co_return;
  co_await engine::NextFrame();
  log->push_back("never");
}

// The line after the co_await must not run: the stop ends the whole chain, and does not count as
// the inner routine returning.
Routine NestedHideSelf(SceneObject* self, Log* log) {
  co_await HideSelf(self, log, true, true);
  log->push_back("never");
}

TEST_F(RoutineTest, RoutineThatHidesItsOwnObjectStopsCleanly) {
  struct Case {
    const char* name;
    bool waitFirst, keepGoing, nested;
  };
  const Case cases[] = {
      {"while starting, then waits", false, true, false}, {"while starting, then ends", false, false, false},
      {"after a wait, then waits", true, true, false},    {"after a wait, then ends", true, false, false},
      {"inside a nested routine", true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log.clear();
    // The previous case left the object hidden, and a hidden object would refuse the new routine.
    obj->SetActive(true);
    auto h = host->StartRoutine(c.nested ? NestedHideSelf(obj, &log) : HideSelf(obj, &log, c.waitFirst, c.keepGoing));
    for (int i = 0; i < 3; ++i) Tick();
    EXPECT_EQ(log, (Log{"hiding", "after hide"}));
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(scene.RoutineCount(), 0u);
  }
}

TEST_F(RoutineTest, RoutineCanStopItselfThroughItsHandle) {
  // Empty until StartRoutine returns, while the first step runs before that. The body therefore
  // waits for its second step before using the handle.
  engine::RoutineHandle self;
  int steps = 0;
  auto body = [&]() -> Routine {
    for (;;) {
      // The routine is running when it is stopped. The current step still goes on to its co_await,
      // and the loop does not come back, so the count stays at 2.
      if (++steps == 2) host->StopRoutine(self);
      co_await engine::NextFrame();
    }
  };
  self = host->StartRoutine(body());
  for (int i = 0; i < 4; ++i) Tick();
  EXPECT_EQ(steps, 2);
  EXPECT_FALSE(self.Running());
}

TEST_F(RoutineTest, DestroyingTheObjectStopsItsRoutinesAtTheEndOfTheFrame) {
  int steps = 0;
  auto h = host->StartRoutine(Forever(&steps));
  obj->Destroy();
  EXPECT_TRUE(h.Running());
  Tick();
  EXPECT_FALSE(h.Running());
  Tick();
  // One step on starting and one in the tick that destroys the object; the second tick finds no
  // routine left.
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(scene.RoutineCount(), 0u);
}

TEST_F(RoutineTest, RoutineThatEndsAtOnceIsNotRunning) {
  bool ran = false;
  auto body = [&]() -> Routine {
    ran = true;
    co_return;
  };
  // The body finishes inside StartRoutine, so the handle comes back already ended and the scene
  // keeps nothing. A default handle gives the same answer.
  auto h = host->StartRoutine(body());
  EXPECT_TRUE(ran);
  EXPECT_FALSE(h.Running());
  EXPECT_EQ(scene.RoutineCount(), 0u);
  EXPECT_FALSE(engine::RoutineHandle().Running());
}

// Throws after a suspension, so the exception arises during Tick and must be caught there instead
// of reaching the test.
Routine Throws(Log* log) {
  log->push_back("throwing");
  co_await engine::NextFrame();
  throw std::runtime_error("boom");
}

// The failure of the inner routine is not passed on: the caller resumes after its co_await as if
// the inner one had ended normally.
Routine CallsThrower(Log* log) {
  co_await Throws(log);
  log->push_back("caller goes on");
}

TEST_F(RoutineTest, FailingRoutineIsLoggedAndEnds) {
  for (bool nested : {false, true}) {
    SCOPED_TRACE(nested ? "nested" : "alone");
    log.clear();
    enginetest::LogCapture capture;
    auto h = host->StartRoutine(nested ? CallsThrower(&log) : Throws(&log));
    Tick();
    Tick();
    EXPECT_FALSE(h.Running());
    EXPECT_EQ(scene.RoutineCount(), 0u);
    // Fatal on purpose, because the next line reads the first captured entry and needs it to
    // exist.
    ASSERT_EQ(capture.Count(engine::LogLevel::Error), 1);
    EXPECT_NE(capture.lines[0].second.find("boom"), std::string::npos);
    EXPECT_EQ(log, nested ? (Log{"throwing", "caller goes on"}) : (Log{"throwing"}));
  }
}

TEST(RoutineSceneTest, SceneEndingWithRoutinesOfNoComponentFreesThem) {
  // Routines started on the scene without an owner live until the scene ends.
  int a = 0, b = 0, c = 0;
  {
    Scene scene(nullptr);
    // With no owner, there is no component or object whose hiding or destruction would stop these
    // routines.
    scene.StartRoutine(nullptr, Forever(&a));
    scene.StartRoutine(nullptr, Forever(&b));
    scene.StartRoutine(nullptr, NestedForever(&c));
    scene.Tick(kDt, {});
    EXPECT_EQ(scene.RoutineCount(), 3u);
  }
  // Each of the three counted its start and one tick, 3 * 2 = 6. Ending the scene must not run any
  // further step.
  EXPECT_EQ(a + b + c, 6);
}

// Starts the routine `make` gives during its first frame.
class StartOnFrame : public engine::Component {
 public:
  std::function<Routine()> make;
  void OnFrame() override {
    // The scene calls this hook each frame, and calling an empty std::function would throw.
    if (!make) return;
    StartRoutine(make());
    // Cleared so that later frames start nothing. This also destroys the stored lambda, so the
    // routine it returns must not rely on the lambda's captures after its first suspension.
    make = nullptr;
  }
};

TEST(RoutineSceneTest, RoutineWaitsOnTheClockOfItsOwnScene) {
  Scene older(nullptr);
  auto* h = older.CreateObject("h")->AddComponent<Host>();
  // Brings this scene's clock to 1.0 s, well ahead of the newer scene's.
  for (int i = 0; i < 4; ++i) older.Tick(kDt, {});
  Scene newer(nullptr);  // its clock is still at 0
  bool waited = false, nextFrame = false;
  // The newer scene is the current one, but the wait must run from 1.0 to 1.5 on the older clock.
  // Measured from the newer clock it would end at 0.5, already past, and finish one tick too
  // early.
  h->StartRoutine(WaitThenSet(engine::Wait(0.5f), &waited));
  older.Tick(kDt, {});
  EXPECT_FALSE(waited);
  older.Tick(kDt, {});
  EXPECT_TRUE(waited);

  // A NextFrame started during one of the older scene's frames waits for its next frame.
  auto* starter = older.CreateObject("s")->AddComponent<StartOnFrame>();
  // The routine starts in the middle of a frame, so its NextFrame must not be satisfied by the
  // frame still in progress.
  starter->make = [&] { return WaitThenSet(engine::NextFrame(), &nextFrame); };
  older.Tick(kDt, {});
  EXPECT_FALSE(nextFrame);
  older.Tick(kDt, {});
  EXPECT_TRUE(nextFrame);
}

TEST(RoutineSceneTest, CurrentSceneIsTheNewestOneStillAlive) {
  // Holds only if no earlier test left a scene alive, since the current scene is shared by the
  // whole process.
  EXPECT_EQ(Scene::Current(), nullptr);
  auto a = std::make_unique<Scene>(nullptr);
  auto b = std::make_unique<Scene>(nullptr);
  EXPECT_EQ(Scene::Current(), b.get());
  a.reset();  // not in the reverse order of creation
  EXPECT_EQ(Scene::Current(), b.get());
  b.reset();
  EXPECT_EQ(Scene::Current(), nullptr);

  // Replacing a scene builds the new one before the old one goes.
  auto s = std::make_unique<Scene>(nullptr);
  // The old scene's destructor runs when the new one is already current, and must not clear it.
  s = std::make_unique<Scene>(nullptr);
  EXPECT_EQ(Scene::Current(), s.get());
  s.reset();
  EXPECT_EQ(Scene::Current(), nullptr);
}

}  // namespace
