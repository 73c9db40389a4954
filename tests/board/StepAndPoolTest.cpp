// The board's frame: the touch lock and the end-of-game check, which touches
// get through, pointer input from the scene, and the tile and link pools.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "platform/Platform.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

using FrameStep = BoardTest;

// Levels 0..34, one per cell: no two neighbours alike, no move left.
int Unique(int x, int y) { return x * 7 + y; }

TEST_F(FrameStep, TheLockRunsDownThenTheEndCheckRuns) {
  struct Case {
    const char* what;
    bool withPair;
    bool ends;
  } cases[] = {{"no two neighbours alike", false, true}, {"one pair of neighbours alike", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillEvery(Unique);
    if (c.withPair) Put(0, 0, 1);  // beside the 2 on (0,0)
    game->CancelInvoke("GameFinish");
    game->holdTouchTim = 0.3f;
    Frames(1, 0.2f);
    EXPECT_NEAR(game->holdTouchTim, 0.1f, 1e-5);
    EXPECT_FALSE(game->IsInvoking("GameFinish"));
    Frames(1, 0.2f);
    EXPECT_EQ(game->holdTouchTim, 0.f);
    EXPECT_EQ(game->IsInvoking("GameFinish"), c.ends);
    // Without a lock the check does not run again.
    game->CancelInvoke("GameFinish");
    Frames(3, 0.2f);
    EXPECT_FALSE(game->IsInvoking("GameFinish"));
  }
}

TEST_F(FrameStep, AGameWithoutMovesEndsOnItsBoardAndTheNextStartsOnAFreshDeal) {
  FillEvery(Unique);
  const std::vector<int> lost = game->Levels();
  panel->targetScore = 500;
  panel->costTim = 40;
  game->holdTouchTim = 0.3f;
  Frames(2, 0.2f);  // the lock runs out at 0.4 s; the end comes 1.06 s later
  ASSERT_TRUE(game->IsEnding());
  Frames(10, 0.1f);
  EXPECT_EQ(game->status, PLAYSTATUS::RUN);

  Frames(1, 0.1f);
  EXPECT_EQ(game->status, PLAYSTATUS::STOP);
  EXPECT_EQ(game->Levels(), lost) << "the finished board stays";

  // Without a result screen the game screen starts the next game 0.6 s
  // later (the screenshot's and the revive offer's waits), at 0, on a
  // fresh deal.
  Frames(5, 0.1f);
  EXPECT_EQ(game->status, PLAYSTATUS::STOP);
  EXPECT_EQ(game->Levels(), lost);
  EXPECT_EQ(panel->targetScore, 500);
  Frames(1, 0.1f);
  EXPECT_EQ(game->status, PLAYSTATUS::RUN);
  EXPECT_EQ(panel->targetScore, 0);
  EXPECT_LT(panel->costTim, 0.2f) << "the clock starts again";
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 0);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 0);  // used by the deal
  const std::vector<int> counts = LevelCounts();
  EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 7), (std::vector<int>{0, 7, 4, 9, 4, 4, 7}));
}

TEST_F(FrameStep, TouchesGetThroughOnlyWhileRunningAndUnlocked) {
  struct Case {
    const char* what;
    float lock;
    PLAYSTATUS status;
    bool passes;
  } cases[] = {
      {"running, no lock", 0.f, PLAYSTATUS::RUN, true},
      {"locked", 0.05f, PLAYSTATUS::RUN, false},
      {"barely locked", 1e-6f, PLAYSTATUS::RUN, false},
      {"stopped", 0.f, PLAYSTATUS::STOP, false},
      {"not started", 0.f, PLAYSTATUS::NONE, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Empty();
    Dot* a = Put(0, 2, 2);
    Dot* b = Put(0, 2, 3);
    const auto touch = [&](TouchBaseType type, Cell cell) {
      const Vec2 s = ScreenOf(Centre(cell));
      game->OnTouched(0, type, Vec3{s.x, s.y, 0});
    };
    // A begin.
    game->holdTouchTim = c.lock;
    game->status = c.status;
    touch(TouchBaseType::TouchBegan, {2, 2});
    EXPECT_EQ(game->linkLines.size(), c.passes ? 1u : 0u);

    // A chain begun while free; the lock (or stop) comes while it is held.
    game->holdTouchTim = 0;
    game->status = PLAYSTATUS::RUN;
    touch(TouchBaseType::TouchBegan, {2, 2});
    ASSERT_EQ(ChainTiles(), std::vector<Dot*>{a});
    game->holdTouchTim = c.lock;
    game->status = c.status;
    touch(TouchBaseType::TouchMove, {2, 3});
    EXPECT_EQ(game->linkLines.size(), c.passes ? 2u : 1u);
    game->holdTouchTim = 0;
    game->status = PLAYSTATUS::RUN;
    touch(TouchBaseType::TouchMove, {2, 3});
    ASSERT_EQ(ChainTiles(), (std::vector<Dot*>{a, b}));
    game->holdTouchTim = c.lock;
    game->status = c.status;
    touch(TouchBaseType::TouchFinished, {2, 3});
    EXPECT_EQ(b->numberLevel, c.passes ? 1 : 0);
    game->status = PLAYSTATUS::RUN;
  }
}

TEST_F(FrameStep, PointerInputFromTheSceneDrivesTheChain) {
  using platform::InputEvent;
  using platform::PointerPhase;
  using platform::PointerSource;
  for (PointerSource source : {PointerSource::Mouse, PointerSource::Touch}) {
    SCOPED_TRACE(source == PointerSource::Mouse ? "mouse" : "finger");
    FillEvery(Unique);
    Dot* a = Put(0, 2, 2);
    Dot* b = Put(0, 2, 3);
    Dot* head = Put(0, 3, 3);
    game->CancelInvoke("GameFinish");
    game->holdTouchTim = 0;
    game->status = PLAYSTATUS::RUN;
    const auto event = [&](PointerPhase phase, Cell cell) {
      const Vec2 s = ScreenOf(Centre(cell));
      InputEvent e;
      e.kind = InputEvent::Kind::Pointer;
      e.source = source;
      e.phase = phase;
      e.fingerId = 7;
      e.x = s.x;
      e.y = s.y;
      scene_->Tick(1.f / 60, {e});
    };
    event(PointerPhase::Down, {2, 2});
    EXPECT_EQ(ChainTiles(), std::vector<Dot*>{a});
    event(PointerPhase::Move, {2, 3});
    event(PointerPhase::Move, {3, 3});
    EXPECT_EQ(ChainTiles(), (std::vector<Dot*>{a, b, head}));
    scene_->Tick(1.f / 60, {});  // holding still changes nothing
    EXPECT_EQ(game->linkLines.size(), 3u);
    event(PointerPhase::Up, {3, 3});
    EXPECT_EQ(head->numberLevel, 2);
    EXPECT_TRUE(game->linkLines.empty());
  }
}

TEST_F(FrameStep, AChainHeldThroughTheEndOfAGameEndsWithIt) {
  // A press during the end-of-game wave, held while the next board is dealt:
  // the board takes no input from the end test on, so the press draws no
  // chain, and the new board starts without a chain or a bar, whenever the
  // finger lifts.
  using platform::InputEvent;
  using platform::PointerPhase;
  using platform::PointerSource;
  const auto bars = [&] {
    std::vector<Line*> shown;
    linesObj->GetComponentsInChildren<Line>(shown, false);
    return shown.size();
  };
  for (PointerSource source : {PointerSource::Mouse, PointerSource::Touch})
    for (bool liftWhileStopped : {true, false}) {
      SCOPED_TRACE(testing::Message() << (source == PointerSource::Mouse ? "mouse" : "finger")
                                      << (liftWhileStopped ? ", lifted while stopped" : ", lifted in the new game"));
      const auto frame = [&](float dt, std::optional<PointerPhase> phase) {
        std::vector<InputEvent> events;
        if (phase) {
          const Vec2 s = ScreenOf(Centre({2, 2}));
          InputEvent e;
          e.kind = InputEvent::Kind::Pointer;
          e.source = source;
          e.phase = *phase;
          e.fingerId = 3;
          e.x = s.x;
          e.y = s.y;
          events.push_back(e);
        }
        scene_->Tick(dt, events);
      };
      FillEvery(Unique);
      game->status = PLAYSTATUS::RUN;
      game->holdTouchTim = 0.3f;
      Frames(2, 0.2f);
      ASSERT_TRUE(game->IsInvoking("GameFinish"));
      frame(0.1f, PointerPhase::Down);
      EXPECT_TRUE(game->linkLines.empty());
      EXPECT_EQ(bars(), 0u);
      for (int i = 0; i < 30 && game->status != PLAYSTATUS::STOP; ++i) frame(0.1f, PointerPhase::Move);
      ASSERT_EQ(game->status, PLAYSTATUS::STOP);
      EXPECT_TRUE(game->linkLines.empty());
      EXPECT_EQ(bars(), 0u);
      if (liftWhileStopped) {
        frame(0.1f, PointerPhase::Up);
        EXPECT_EQ(bars(), 0u);
      }
      for (int i = 0; i < 30 && game->status != PLAYSTATUS::RUN; ++i)
        frame(0.1f, liftWhileStopped ? std::nullopt : std::optional(PointerPhase::Move));
      ASSERT_EQ(game->status, PLAYSTATUS::RUN);
      const std::vector<int> dealt = game->Levels();
      EXPECT_TRUE(game->linkLines.empty());
      if (!liftWhileStopped) frame(0.1f, PointerPhase::Up);
      EXPECT_EQ(game->Levels(), dealt);
      EXPECT_TRUE(game->linkLines.empty());
      EXPECT_EQ(bars(), 0u);
    }
}

TEST_F(FrameStep, ReleasingTheMouseOverAControlEndsTheChain) {
  using platform::InputEvent;
  using platform::PointerPhase;
  // A button just below the board, where the power-ups sit.
  engine::SceneObject* button = canvas->CreateChild("Button");
  button->SetAnchoredPosition({0, -880});
  button->SetSize({400, 100});
  button->AddComponent<engine::PushButton>();
  const Vec2 overButton = scene_->GetView().WorldToScreen(canvas->LocalToWorld().Apply({0, -880}));
  Frames(1);  // the scene gathers its controls once a frame
  ASSERT_NE(scene_->ControlAt(overButton), nullptr);

  Empty();
  Dot* a = Put(0, 2, 0);
  Dot* b = Put(0, 2, 1);
  game->holdTouchTim = 0;
  const auto mouse = [&](PointerPhase phase, Vec2 screen) {
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.source = platform::PointerSource::Mouse;
    e.phase = phase;
    e.x = screen.x;
    e.y = screen.y;
    scene_->Tick(1.f / 60, {e});
  };
  mouse(PointerPhase::Down, ScreenOf(Centre({2, 0})));
  mouse(PointerPhase::Move, ScreenOf(Centre({2, 1})));
  ASSERT_EQ(ChainTiles(), (std::vector<Dot*>{a, b}));
  mouse(PointerPhase::Move, overButton);
  mouse(PointerPhase::Up, overButton);
  // Let go is let go, over a control or not (a finger is not filtered either).
  EXPECT_TRUE(game->linkLines.empty());
  EXPECT_EQ(b->numberLevel, 1);
}

using Pools = BoardTest;

TEST_F(Pools, ANewGameKeepsTheBoardArraysAndReusesTiles) {
  const auto* columns = game->dots.data();
  std::vector<Dot* const*> cells;
  for (const auto& column : game->dots) cells.push_back(column.data());
  const std::vector<Dot*> before = AllTiles();
  EXPECT_EQ(before.size(), 35u);

  for (int round = 0; round < 3; ++round) {
    game->GameInit();
    EXPECT_EQ(game->dots.data(), columns);
    for (size_t x = 0; x < 5; ++x) EXPECT_EQ(game->dots[x].data(), cells[x]);
    const std::vector<Dot*> after = AllTiles();
    EXPECT_EQ(after.size(), before.size());
    for (const auto& column : game->dots)
      for (Dot* d : column) EXPECT_NE(std::find(before.begin(), before.end(), d), before.end());
  }
}

TEST_F(Pools, ThePoolGrowsOnlyWhenMoreTilesAreNeededAtOnce) {
  const std::vector<Cell> six{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
  const auto mergeSix = [&] {
    FillEvery(Unique);
    for (Cell c : six) Put(2, c);
    game->CancelInvoke("GameFinish");
    Drag(six);
  };
  mergeSix();
  // Five tiles glide into the head while five new ones fall: 40 exist.
  EXPECT_EQ(AllTiles().size(), 40u);
  EXPECT_TRUE(game->cacheDots.empty());
  Frames(120);
  EXPECT_EQ(game->cacheDots.size(), 5u);

  for (int round = 0; round < 3; ++round) {
    mergeSix();
    EXPECT_EQ(AllTiles().size(), 40u);
    Frames(120);
    EXPECT_EQ(game->cacheDots.size(), 5u);
    const std::set<Dot*> unique(game->cacheDots.begin(), game->cacheDots.end());
    EXPECT_EQ(unique.size(), game->cacheDots.size());
    for (Dot* d : game->cacheDots) EXPECT_FALSE(d->Object()->ActiveSelf());
  }
}

TEST_F(Pools, RecyclingTwiceKeepsOneEntry) {
  Dot* d = game->dots[1][1];
  game->dots[1][1] = nullptr;
  const size_t dotsBefore = game->cacheDots.size();
  d->Clear(false);
  game->RecycleDot(d);
  game->RecycleDot(d);
  EXPECT_EQ(game->cacheDots.size(), dotsBefore + 1);
  EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), d), 1);

  Put(0, 2, 2);
  game->StartTouch(Centre({2, 2}));
  ASSERT_EQ(game->linkLines.size(), 1u);
  Line* line = game->linkLines.back();
  game->ClearLine(false, -1);
  game->RecycleLine(line);
  line->Clear(false);
  EXPECT_EQ(std::count(game->cacheLines.begin(), game->cacheLines.end(), line), 1);
  EXPECT_TRUE(line->linkDots.empty());
}

TEST_F(Pools, ATileToldToGoAwayGoesOnlyOnceItMoves) {
  struct Case {
    float offset;  // from its target, in layout units
    bool recycled;
  } cases[] = {{0.f, false}, {0.5f, true}, {40.f, true}, {600.f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset);
    Empty();
    Dot* d = Put(3, 2, 3);
    game->dots[2][3] = nullptr;  // off the board, on its way out
    d->SetPosition(game->CellCenter(2, 3) + Vec2{c.offset, 0});
    d->UpdatePos(0, nullptr, true);
    Frames(90);
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), d), c.recycled ? 1 : 0);
    EXPECT_EQ(d->Object()->ActiveSelf(), !c.recycled);
    if (!c.recycled) d->Clear(false);
  }
}

TEST_F(Pools, AReusedTileMovesAtTheSamePaceAsANewOne) {
  // Each shown tile steps once a frame, however often it went through the
  // pool. The pool is empty after the start, so the first tile is a new one
  // and every later one is that same tile again.
  ASSERT_TRUE(game->cacheDots.empty());
  const Vec2 start = game->CellCenter(2, 0) + Vec2{0, 500};
  const auto step = [&](Dot* d) {
    Frames(1);
    const float moved = 500 - (d->Position() - game->CellCenter(2, 0)).Magnitude();
    d->Clear(false);
    return moved;
  };
  Dot* fresh = game->NewDot(0, 2, 0, start);
  const float first = step(fresh);
  EXPECT_GT(first, 0.f);
  for (int i = 0; i < 5; ++i) {
    Dot* again = game->NewDot(0, 2, 0, start);
    ASSERT_EQ(again, fresh);
    EXPECT_FLOAT_EQ(step(again), first) << "reuse " << i;
  }
}

}  // namespace
}  // namespace boardtest
