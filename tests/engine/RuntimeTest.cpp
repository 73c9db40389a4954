// The frame driver: events from the platform, app notices, frame times and
// closing the app.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "tests/engine/EngineTestUtil.h"

using engine::Prefs;
using engine::Runtime;
using enginetest::FakePlatform;
using enginetest::Recorder;
using platform::InputEvent;
using Log = std::vector<std::string>;

namespace {

// Sets the kind alone, which is enough for app notices, quit and back, where no pointer data is
// read.
InputEvent Event(InputEvent::Kind kind) {
  InputEvent e;
  e.kind = kind;
  return e;
}

// Leaves kind and source at their InputEvent defaults, which the tests count on meaning a mouse
// pointer event. The finger cases overwrite source and fingerId afterwards.
InputEvent Mouse(platform::PointerPhase phase) {
  InputEvent e;
  e.phase = phase;
  e.x = 10;
  e.y = 10;
  return e;
}

class RuntimeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.frameSeconds = 0.05;
    // Writes behind a frame reach this hook from the store's writer thread, so a test that sends
    // the app to the background must call WaitForWriter before it reads the log.
    platform.onWrite = [this](const std::string& path) {
      if (path == PrefsPath()) log.push_back("saved");
    };
    Prefs().Open(&platform, PrefsPath());
    runtime = std::make_unique<Runtime>(&platform);
  }
  void TearDown() override {
    // The runtime goes first: destroying an open one closes it and saves, which needs the store
    // still open.
    runtime.reset();
    Prefs().Reset();
  }
  std::string PrefsPath() const { return platform.Dir() / "prefs.json"; }
  engine::Scene& GetScene() { return runtime->GetScene(); }
  // Empties the log as it returns it, so an expectation covers just what happened since the last
  // Take.
  Log Take() { return std::exchange(log, {}); }
  // A failed ASSERT here leaves this helper, not the calling test, which carries on after it.
  void Frames(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(runtime->RunFrame());
  }

  // Members are destroyed in reverse order, so the runtime, declared last, would go before the log
  // and platform it and its recorders point to.
  FakePlatform platform;
  Log log;
  std::unique_ptr<Runtime> runtime;
};

TEST_F(RuntimeTest, ClosePausesThenHidesAndDestroysThenSaves) {
  for (bool inBackground : {false, true}) {
    SCOPED_TRACE(inBackground ? "closed from the background" : "closed in the foreground");
    // Gives each pass a new runtime and a reopened store. The platform and the log carry over, so
    // leftovers are dropped with Take before the closing is compared.
    TearDown();
    SetUp();
    auto* parent = GetScene().CreateObject("parent");
    parent->AddComponent<Recorder>(&log, "p");
    auto* child = parent->CreateChild("child")->AddComponent<Recorder>(&log, "c");
    // What the last hook writes must reach the file.
    child->onDestroyed = [] { Prefs().SetInt("written while destroyed", 1); };
    Frames(2);
    if (inBackground) {
      platform.InjectEvent(Event(InputEvent::Kind::Background));
      Frames(1);
      // The trip to the background saved the store behind the frame.
      Prefs().WaitForWriter();
      // Just the last entry is checked, because the log still holds the notices and frames from
      // before.
      EXPECT_EQ(Take().back(), "saved");
    }
    Take();
    runtime->Close();
    // One pause notice in all: none again when the app is already in the background.
    const Log closing = inBackground ? Log{} : Log{"p.paused", "c.paused"};
    Log want = closing;
    // Pausing runs from parent to child, hiding and destroying from child to parent. Closed in the
    // foreground, the whole list is p.paused, c.paused, c.hidden, p.hidden, c.destroyed,
    // p.destroyed, saved.
    for (const char* s : {"c.hidden", "p.hidden", "c.destroyed", "p.destroyed", "saved"}) want.push_back(s);
    // There is no WaitForWriter before this: the last write must be done by the time Close
    // returns.
    EXPECT_EQ(Take(), want);
    EXPECT_TRUE(runtime->Closed());
    // Reads the file itself rather than asking the store, whose memory would hold the value even
    // if it had not been written.
    const auto saved = engine::PreferenceStore::Parse(enginetest::ReadAll(PrefsPath()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->count("written while destroyed"), 1u);

    EXPECT_FALSE(runtime->RunFrame());
    runtime->Close();
    EXPECT_EQ(Take(), Log{}) << "closing twice does nothing";
  }
}

TEST_F(RuntimeTest, TheLastSavesDoNotWaitForTheDisk) {
  // A platform that notes when it is told to flush behind.
  struct Noting : FakePlatform {
    Log* log = nullptr;
    void SetFlushBehind(bool on) override { log->push_back(on ? "flush behind" : "flush first"); }
  } noting;
  noting.log = &log;
  noting.onWrite = [this](const std::string&) { log.push_back("saved"); };
  // Moves the shared store to the noting platform, so that the save made by Close is logged
  // through its onWrite.
  Prefs().Open(&noting, noting.Dir() / "prefs.json");
  {
    Runtime closing(&noting);
    closing.GetScene().CreateObject("o")->AddComponent<Recorder>(&log, "o");
    ASSERT_TRUE(closing.RunFrame());
    Prefs().SetInt("k", 1);
    Take();
    closing.Close();
  }
  // The platform is told to flush behind before the first notice, so that anything the closing
  // hooks write already falls under it. The destructor that ran at the end of the block adds no
  // entries after Close.
  EXPECT_EQ(Take(), (Log{"flush behind", "o.paused", "o.hidden", "o.destroyed", "saved"}));
  // The store outlives this test body, so it must be back on the fixture's platform before the
  // local one goes out of scope.
  Prefs().Open(&platform, PrefsPath());
}

TEST_F(RuntimeTest, DestroyingAnOpenRuntimeClosesIt) {
  GetScene().CreateObject("o")->AddComponent<Recorder>(&log, "o");
  Frames(1);
  Take();
  runtime.reset();
  EXPECT_EQ(Take(), (Log{"o.paused", "o.hidden", "o.destroyed", "saved"}));
}

TEST_F(RuntimeTest, QuitEndsTheLoopAndCloses) {
  GetScene().CreateObject("o")->AddComponent<Recorder>(&log, "o");
  Frames(1);
  Take();
  platform.InjectEvent(Event(InputEvent::Kind::Quit));
  EXPECT_FALSE(runtime->RunFrame());
  EXPECT_TRUE(runtime->Closed());
  // No o.frame here: a quit found among the events closes the app without running that frame.
  EXPECT_EQ(Take(), (Log{"o.paused", "o.hidden", "o.destroyed", "saved"}));
}

TEST_F(RuntimeTest, QuitAskedDuringAFrameClosesAfterIt) {
  auto* o = GetScene().CreateObject("o")->AddComponent<Recorder>(&log, "o");
  Frames(1);
  // Set after the first frame, since Frames expects RunFrame to return true and the frame that
  // asks to quit returns false.
  o->onFrame = [this] { platform.RequestQuit(); };
  Take();
  EXPECT_FALSE(runtime->RunFrame());
  EXPECT_EQ(Take(), (Log{"o.frame", "o.paused", "o.hidden", "o.destroyed", "saved"}));
}

TEST_F(RuntimeTest, BackgroundForegroundAndFocusNotices) {
  GetScene().CreateObject("o")->AddComponent<Recorder>(&log, "o");
  Frames(1);
  Take();
  // Six events queued for one frame: the second Background and the second Foreground add nothing,
  // and the four remaining notices come before o.frame.
  for (auto kind : {InputEvent::Kind::FocusLost, InputEvent::Kind::Background, InputEvent::Kind::Background,
                    InputEvent::Kind::Foreground, InputEvent::Kind::Foreground, InputEvent::Kind::FocusGained})
    platform.InjectEvent(Event(kind));
  Frames(1);
  // The trip to the background saves behind the frame: wait for the writer,
  // whose write is logged from its own thread.
  Prefs().WaitForWriter();
  // Repeated background or foreground events are told once.
  EXPECT_EQ(Take(), (Log{"o.blur", "o.paused", "o.resumed", "o.focus", "o.frame", "saved"}));
  EXPECT_FALSE(runtime->InBackground());
  platform.InjectEvent(Event(InputEvent::Kind::Background));
  Frames(1);
  Prefs().WaitForWriter();
  EXPECT_TRUE(runtime->InBackground());
  // A frame run in the background still reaches the components, so o.frame follows o.paused.
  EXPECT_EQ(Take(), (Log{"o.paused", "o.frame", "saved"}));
}

// Reads the frame's input in OnFrame.
class InputProbe : public engine::Component {
 public:
  explicit InputProbe(Log* log) : log_(log) {}
  // Logs one entry per frame, so the position in the log is the frame number. A press frame reads
  // "down held", a release frame "up" and an idle one "-".
  void OnFrame() override {
    const auto& in = GetScene().Input();
    std::string s;
    if (in.MouseWentDown()) s += "down ";
    if (in.MouseHeld()) s += "held ";
    if (in.MouseWentUp()) s += "up ";
    log_->push_back(s.empty() ? "-" : s.substr(0, s.size() - 1));
  }

 private:
  Log* log_;
};

TEST_F(RuntimeTest, EachPressAndReleaseGetsAFrameOfItsOwn) {
  using platform::PointerPhase;
  constexpr auto D = PointerPhase::Down, U = PointerPhase::Up, M = PointerPhase::Move;
  struct Case {
    const char* name;
    std::vector<PointerPhase> burst;  // queued before one frame
    Log frames;
  };
  // Events queued together are spread over frames so that no press or release is lost. For the
  // double tap D, U, D, U, four frames take one event each and the fifth is idle. In the tap with
  // a move, the move waits for frame 2 and the release for frame 3.
  const Case cases[] = {
      {"tap", {D, U}, {"down held", "up", "-"}},
      {"tap with a move", {D, M, U}, {"down held", "held", "up", "-"}},
      {"double tap", {D, U, D, U}, {"down held", "up", "down held", "up", "-"}},
      {"release then press", {U, D}, {"up", "down held", "held"}},
  };
  GetScene().CreateObject("probe")->AddComponent<InputProbe>(&log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A burst that starts with a release needs the button down already. The entry from this extra
    // press is dropped by the Take below.
    if (c.burst.front() == U) {
      platform.InjectEvent(Mouse(D));
      Frames(1);
    }
    Take();
    for (PointerPhase phase : c.burst) platform.InjectEvent(Mouse(phase));
    Frames(static_cast<int>(c.frames.size()));
    EXPECT_EQ(Take(), c.frames);
    // The release-then-press case ends with the button held, so it is let go here and the next
    // case starts from rest.
    platform.InjectEvent(Mouse(U));
    Frames(2);
  }
}

// Where the pointer is seen each frame: the mouse when it goes down or up,
// the first touch in its phase.
class PointProbe : public engine::Component {
 public:
  explicit PointProbe(Log* log) : log_(log) {}
  void OnFrame() override {
    const auto& in = GetScene().Input();
    const auto at = [](engine::Vec2 p) {
      return "@" + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    };
    if (in.TouchCount() > 0) {
      // Indexed by the numeric value of the touch phase, so the names must stay in the order of
      // that enum.
      static const char* kPhases[] = {"began", "moved", "still", "ended", "canceled"};
      const engine::Touch& t = in.GetTouch(0);
      log_->push_back(kPhases[static_cast<int>(t.phase)] + at(t.position));
    } else if (in.MouseWentDown() || in.MouseWentUp()) {
      log_->push_back(std::string(in.MouseWentDown() ? "down" : "up") + at(in.MousePosition()));
    } else {
      log_->push_back(in.MouseHeld() ? "held" + at(in.MousePosition()) : "-");
    }
  }

 private:
  Log* log_;
};

TEST_F(RuntimeTest, APressIsSeenWhereItHappenedAndTheMovesAfterItInTheirOwnFrame) {
  using platform::PointerPhase;
  using platform::PointerSource;
  constexpr auto D = PointerPhase::Down, U = PointerPhase::Up, M = PointerPhase::Move;
  struct Step {
    PointerPhase phase;
    float x, y;
  };
  struct Case {
    const char* name;
    PointerSource source;
    std::vector<Step> burst;  // queued before one frame
    Log frames;
  };
  // Moves after a press share one frame and show the last position: in the flick, 30 and 50 become
  // a single moved@50,10, and the release waits for frame 3. The mouse move to 5,5 before the
  // press gets a frame of its own, so the press is still seen at 10,10.
  const Case cases[] = {
      {"a quick flick by finger", PointerSource::Touch, {{D, 10, 10}, {M, 30, 10}, {M, 50, 10}, {U, 50, 10}},
       {"began@10,10", "moved@50,10", "ended@50,10", "-"}},
      {"a press and a move by finger", PointerSource::Touch, {{D, 10, 10}, {M, 50, 10}},
       {"began@10,10", "moved@50,10", "still@50,10"}},
      {"a quick drag by mouse", PointerSource::Mouse, {{M, 5, 5}, {D, 10, 10}, {M, 50, 10}, {U, 50, 10}},
       {"-", "down@10,10", "held@50,10", "up@50,10", "-"}},
  };
  GetScene().CreateObject("probe")->AddComponent<PointProbe>(&log);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Take();
    for (const Step& step : c.burst) {
      InputEvent e = Mouse(step.phase);
      e.source = c.source;
      e.fingerId = c.source == PointerSource::Touch ? 7 : 0;
      e.x = step.x;
      e.y = step.y;
      platform.InjectEvent(e);
    }
    Frames(static_cast<int>(c.frames.size()));
    EXPECT_EQ(Take(), c.frames);
    // Ends the contact for cases that leave it down. The finger id must match the one used in the
    // burst, or the release would belong to another finger.
    InputEvent up = Mouse(U);
    up.source = c.source;
    up.fingerId = c.source == PointerSource::Touch ? 7 : 0;
    platform.InjectEvent(up);
    Frames(2);
  }
}

TEST_F(RuntimeTest, FrameTimesComeFromThePlatformClock) {
  GetScene().Clock().targetFrameRate = 50;
  Frames(1);
  // The first frame counts as one frame at the target rate.
  EXPECT_FLOAT_EQ(GetScene().Clock().unscaledDeltaTime, 0.02f);
  Frames(1);
  EXPECT_NEAR(GetScene().Clock().unscaledDeltaTime, 0.05f, 1e-6f);
  platform.now += 0.25;  // a stall
  // Asked before the frame runs, it must already count the stall: 0.25 plus the usual 0.05 step
  // makes 0.3.
  EXPECT_NEAR(runtime->NextFrameRealTime(), GetScene().Clock().realTime + 0.3, 1e-6);
  Frames(1);
  EXPECT_NEAR(GetScene().Clock().unscaledDeltaTime, 0.3f, 1e-6f);
  EXPECT_NEAR(GetScene().Clock().realTime, 0.02 + 0.05 + 0.3, 1e-6);
  EXPECT_EQ(GetScene().Clock().frame, 3u);
}

TEST_F(RuntimeTest, RealClockDoesNotDriftOverALongRun) {
  // The first frame's length comes from the target rate, so the check at k = 1 also relies on the
  // default rate being 60. The tolerance rules out summing float deltas: 1/60 as a float is
  // already off by about 9e-10.
  platform.frameSeconds = 1.0 / 60.0;
  for (int k = 1; k <= 3600; ++k) {
    ASSERT_TRUE(runtime->RunFrame());
    // Frame k has the time k/60, as automation scripts count on.
    ASSERT_NEAR(GetScene().Clock().realTime, k / 60.0, 1e-12) << "frame " << k;
  }
  EXPECT_DOUBLE_EQ(GetScene().Clock().realTime, 60.0);
  EXPECT_DOUBLE_EQ(runtime->NextFrameRealTime(), 3601 / 60.0);
}

TEST_F(RuntimeTest, BeforeFrameInputIsSeenThatFrameAndAfterFrameRunsBeforePresenting) {
  GetScene().CreateObject("probe")->AddComponent<InputProbe>(&log);
  int finishedAtAfterFrame = -1;
  runtime->beforeFrame = [this] {
    log.push_back("before");
    // One finished frame means the second is about to start, so the press is injected once and
    // must show up in that same frame.
    if (platform.framesFinished == 1) platform.InjectEvent(Mouse(platform::PointerPhase::Down));
  };
  runtime->afterFrame = [&] {
    log.push_back("after");
    finishedAtAfterFrame = platform.framesFinished;
  };
  Frames(2);
  EXPECT_EQ(Take(), (Log{"before", "-", "after", "before", "down held", "after"}));
  // The hook overwrites this value each frame, so it holds the second frame's reading: 1, because
  // that frame had not been presented yet when the hook ran.
  EXPECT_EQ(finishedAtAfterFrame, 1);
  EXPECT_EQ(platform.framesFinished, 2);
}

TEST_F(RuntimeTest, BackEventReachesTheScene) {
  bool sawBack = false;
  auto* o = GetScene().CreateObject("o")->AddComponent<Recorder>(&log, "o");
  // Keeps the flag once set, so a later frame without the back press could not clear it.
  o->onFrame = [&] { sawBack = sawBack || GetScene().Input().BackPressed(); };
  platform.InjectEvent(Event(InputEvent::Kind::Back));
  Frames(1);
  EXPECT_TRUE(sawBack);
}

}  // namespace
