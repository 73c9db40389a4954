// The power-ups on the board (hint, hammer, undo), the end of a game and its
// input lock, the revive, the fresh deal, the board controls of the scene and
// the clearing of random tiles for a rescue.
#include <algorithm>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/store/PrefKeys.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

// What the board told its listener.
struct Heard : BoardListener {
  // A running sum rather than a last value, so the deduction an undo reports brings it back down.
  // Assigning `{}` to the listener resets all three counts in place, and the board's pointer to it
  // stays valid.
  int64_t score = 0;
  int finishes = 0;
  int removes = 0;
  void AddScore(int64_t addNum) override { score += addNum; }
  void GameFinish() override { ++finishes; }
  void FinishRemove() override { ++removes; }
};

// Levels 0..34, one per cell: no two neighbours alike.
int Unique(int x, int y) {
  // Since y stays below 7, no level occurs twice: (2,3) gives 17, (2,4) gives 18 and (3,3) gives
  // 24. Neighbours differ by 1, 6, 7 or 8, so the board has no move until a test puts one in.
  return x * 7 + y;
}

// Fixture for tests that spend hammers and undos. It adds a reward inventory with a known stock to
// the base board and listens to the board, so that a test can compare stock, mode, tiles and
// listener counts after each action.
class PowerUps : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // Adding the component is what makes `RewardInventory::instance` available; the assertion
    // stops the test before the calls below go through a null pointer.
    canvas->CreateChild("Inventory")->AddComponent<RewardInventory>();
    ASSERT_NE(RewardInventory::instance, nullptr);
    // With an argument these calls set the stock, without one they read it. The tests count down
    // from 3 hammers and 2 undos.
    RewardInventory::instance->tipRemoveCount(3);
    RewardInventory::instance->tipUndoCount(2);
    game->listener = &heard;
  }

  // A full board without moves but for a pair of 2s far from everything the
  // tests touch, so that no end of a game comes in between.
  void UniqueBoardWithAMove() {
    // The levels run from 20 to 54, which leaves level 0 free for the pair at (4,5) and (4,6).
    FillEvery([](int x, int y) { return 20 + Unique(x, y); });
    Put(0, 4, 5);
    Put(0, 4, 6);
    // An end scheduled for an earlier board would still fire during the test and deal over this
    // one.
    game->CancelInvoke("GameFinish");
    // Lifts the touch lock a refill leaves behind, so that the test can touch the board at once.
    game->holdTouchTim = 0;
  }

  // A touch through the board's own entry point, with the pointer at a point
  // of the board.
  void Touch(TouchBaseType type, Vec2 boardPoint) {
    // The entry point takes screen coordinates, while the tests think in board points, hence the
    // conversion.
    const Vec2 s = ScreenOf(boardPoint);
    game->OnTouched(0, type, Vec3{s.x, s.y, 0});
  }
  // Pressed on `at`, held for `frames` sixtieths of a second, let go.
  void Tap(Vec2 at, int frames) {
    // The board must see time pass between press and release, because the length of the hold
    // decides whether the hammer strikes: 6 frames are 0.1 s, 15 are 0.25 s.
    Touch(TouchBaseType::TouchBegan, at);
    Frames(frames);
    Touch(TouchBaseType::TouchFinished, at);
  }

  // Goes column by column from the bottom and leaves out empty cells, so an index into the result
  // matches a cell only on a full board.
  std::vector<Dot*> BoardTiles() const {
    std::vector<Dot*> out;
    for (const auto& column : game->dots)
      for (Dot* d : column)
        if (d) out.push_back(d);
    return out;
  }
  static float Scale(const Dot* d) { return d->Object()->LocalScale().x; }
  // Either sign counts: a turned tile or a visible warning mark. Not every tile needs to have a
  // mark, hence the null check.
  static bool Shaking(const Dot* d) {
    return d->Object()->RotationZ() != 0 || (d->warnDot && d->warnDot->Object()->ActiveSelf());
  }
  // Compares where a tile is drawn with the cell it believes it is in. It doesn't check that
  // `mPos` agrees with the tile's slot in `dots`.
  bool Settled() const {
    for (const Dot* d : BoardTiles())
      if (!Near(d->Position(), game->CellCenter(d->mPos))) return false;
    return true;
  }

  Heard heard;
};

// ---------------------------------------------------------------- hint ---

TEST_F(PowerUps, TheHintPulsesEveryTileWithAnEqualNeighbourAndNothingElse) {
  struct Case {
    const char* what;
    bool pair;         // (2,3) and (2,4) alike
    bool hammerFirst;  // the hammer was running
    bool twice;
  } cases[] = {
      {"no pairs: nothing lit, still the hint's mode", false, false, false},
      {"one pair", true, false, false},
      {"one pair, asked twice", true, false, true},
      {"one pair, after the hammer", true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->ClearTipStatus();
    FillEvery(Unique);
    game->CancelInvoke("GameFinish");
    if (c.pair) Put(17, 2, 4);  // the tile of (2,3) is 17
    if (c.hammerFirst) {
      ASSERT_TRUE(game->TipRemove());
      Frames(5);
    }
    EXPECT_TRUE(game->TipLight());
    if (c.twice) {
      EXPECT_TRUE(game->TipLight());
    }
    EXPECT_EQ(game->tipStatus, TIPSTATUS::LIGHT);
    Frames(6);
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) {
        const Dot* d = game->dots[x][y];
        const bool lit = c.pair && x == 2 && (y == 3 || y == 4);
        SCOPED_TRACE(testing::Message() << "tile " << x << "," << y);
        if (lit) {
          EXPECT_GT(Scale(d), 1.f);
          EXPECT_LE(Scale(d), 1.12f + 1e-4f);
        } else {
          EXPECT_FLOAT_EQ(Scale(d), Dot::kRestScale);
        }
        // The pulse leaves a lit tile smaller than the tiles at rest: its
        // ring is what makes it stand out.
        EXPECT_EQ(d->hintDot->Object()->ActiveSelf(), lit);
        EXPECT_FALSE(Shaking(d));
      }
  }
  // Leaving the hint puts every tile back at rest, without its ring.
  game->ClearTipStatus();
  Frames(3);
  EXPECT_EQ(game->tipStatus, TIPSTATUS::NONE);
  for (const Dot* d : BoardTiles()) {
    EXPECT_FLOAT_EQ(Scale(d), Dot::kRestScale);
    EXPECT_FALSE(d->hintDot->Object()->ActiveSelf());
  }
}

// -------------------------------------------------------------- hammer ---

TEST_F(PowerUps, OnlyAShortTapOnATileStrikes) {
  struct Case {
    const char* what;
    int heldFrames;
    bool emptyCell;
    bool offBoard;
    bool strikes;
  } cases[] = {
      {"a tap of 0.1 s on a tile", 6, false, false, true},
      {"held 0.25 s", 15, false, false, false},
      {"on an empty cell", 6, true, false, false},
      {"off the board", 6, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UniqueBoardWithAMove();
    RewardInventory::instance->tipRemoveCount(3);
    heard = {};
    game->undoDotList.reset();
    if (c.emptyCell) {
      game->dots[2][3]->Clear(false);
      game->dots[2][3] = nullptr;
    }
    std::vector<Dot*> column(game->dots[2].begin(), game->dots[2].end());
    ASSERT_TRUE(game->TipRemove());
    const Vec2 at = c.offBoard ? game->CellCenter(0, 3) - Vec2{2 * game->cellWidth, 0} : Centre({2, 3});
    Tap(at, c.heldFrames);

    EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), c.strikes ? 2 : 3);
    EXPECT_EQ(heard.removes, c.strikes ? 1 : 0);
    if (!c.strikes) {
      EXPECT_EQ(game->tipStatus, TIPSTATUS::REMOVE);
      EXPECT_FALSE(game->undoDotList.has_value());
      EXPECT_EQ(std::vector<Dot*>(game->dots[2].begin(), game->dots[2].end()), column);
      game->ClearTipStatus();
      continue;
    }
    EXPECT_EQ(game->tipStatus, TIPSTATUS::NONE);
    // The snapshot: the removed tile only, no score.
    EXPECT_FALSE(game->undoDotTarget.has_value());
    ASSERT_TRUE(game->undoDotList.has_value());
    ASSERT_EQ(game->undoDotList->size(), 1u);
    EXPECT_EQ((*game->undoDotList)[0].numberLevel, 20 + Unique(2, 3));
    EXPECT_EQ((*game->undoDotList)[0].mPos, (Vec2{2, 3}));
    EXPECT_EQ(game->undoScore, 0);
    // The column above falls one row and one new tile enters at its top.
    EXPECT_EQ(game->dots[2][0], column[0]);
    EXPECT_EQ(game->dots[2][1], column[1]);
    EXPECT_EQ(game->dots[2][2], column[2]);
    EXPECT_EQ(game->dots[2][3], column[4]);
    EXPECT_EQ(game->dots[2][4], column[5]);
    EXPECT_EQ(game->dots[2][5], column[6]);
    Dot* entered = game->dots[2][6];
    ASSERT_NE(entered, nullptr);
    EXPECT_EQ(std::count(column.begin(), column.end(), entered), 0);
    EXPECT_GT(entered->Position().y, game->CellCenter(2, 6).y);
    // 0.2 s set by the blow, then the refill's 4 moving tiles and its 0.12 s.
    EXPECT_NEAR(game->holdTouchTim, 0.2f + 0.4f + 0.12f, 1e-5);
    for (const Dot* d : BoardTiles()) EXPECT_FALSE(Shaking(d));
    // The struck tile shrinks away into the pool, cracked, its shards flying
    // off; the tile taken from the pool next looks whole again.
    Dot* struck = column[3];
    EXPECT_LT(Scale(struck), 1.f + 1e-6f);
    EXPECT_TRUE(struck->crackDot->Object()->ActiveSelf());
    EXPECT_EQ(effects->Playing(), 1);
    Frames(1);
    EXPECT_GT(effects->PiecesFlying(), 0u);
    Frames(14);
    EXPECT_FALSE(struck->Object()->ActiveSelf());
    EXPECT_NE(std::find(game->cacheDots.begin(), game->cacheDots.end(), struck), game->cacheDots.end());
    std::vector<Dot*> taken;
    while (std::find(taken.begin(), taken.end(), struck) == taken.end() && !game->cacheDots.empty())
      taken.push_back(game->NewDot(1, 0, 0, game->CellCenter(0, 0)));
    ASSERT_FALSE(taken.empty());
    EXPECT_EQ(taken.back(), struck);
    EXPECT_FALSE(struck->crackDot->Object()->ActiveSelf());
    for (Dot* d : taken) d->Clear(false);
    Frames(60);
    EXPECT_TRUE(Settled());
    EXPECT_FALSE(game->IsEnding());
  }
}

// ---------------------------------------------------------------- undo ---

TEST_F(PowerUps, UndoAfterAMergeRestoresTheBoardAndTakesTheScoreBack) {
  struct Case {
    const char* what;
    // Level n stands for the number 2 to the power n + 1: levels 0, 0 and 1 are 2, 2 and 4.
    std::vector<std::pair<Cell, int>> chain;  // first to head, with levels
    int64_t score;                            // what the merge earned
  } cases[] = {
      {"2, 2, 4 into 8 up one column", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}}, 0},
      // 32 + 32 into the 64 beside them: 128, score 64 / 15.
      {"32, 32, 64 over two columns", {{{1, 3}, 4}, {{1, 4}, 4}, {{2, 4}, 5}}, 4},
      {"the head below the others", {{{3, 3}, 2}, {{3, 2}, 2}, {{3, 1}, 2}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UniqueBoardWithAMove();
    RewardInventory::instance->tipUndoCount(2);
    heard = {};
    std::vector<Cell> path;
    for (const auto& [cell, level] : c.chain) {
      Put(level, cell);
      path.push_back(cell);
    }
    // Taken after the chain is in place and before the drag, as this is the exact state the undo
    // has to bring back.
    const std::vector<int> before = game->Levels();
    // Every tile that stays on the board through the merge, by its cell.
    std::vector<std::pair<Cell, Dot*>> kept;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) {
        // The last cell of the path is left out because the head survives the merge; the tiles
        // before it are taken off the board.
        const bool left = std::any_of(path.begin(), path.end() - 1, [&](Cell p) { return p.x == x && p.y == y; });
        if (!left) kept.push_back({{x, y}, game->dots[x][y]});
      }

    Drag(path);
    ASSERT_EQ(heard.score, c.score);
    ASSERT_TRUE(game->undoDotList.has_value());
    // The refill's new tiles, which the undo must push out at the top.
    std::vector<Dot*> refilled;
    for (Dot* d : BoardTiles())
      if (std::none_of(kept.begin(), kept.end(), [&](const auto& k) { return k.second == d; })) refilled.push_back(d);
    // Each tile the chain gave up is replaced by one new tile, so a chain of three brings in two.
    ASSERT_EQ(refilled.size(), path.size() - 1);
    Frames(90);  // the merge and the refill settle
    ASSERT_FALSE(game->IsEnding());

    // The cell the head had when the merge happened, not where it fell afterwards. In the first
    // case it drops from (0,2) to (0,0), yet the tiles must come back out at (0,2).
    const Vec2 headCell = game->CellCenter(path.back().x, path.back().y);
    ASSERT_TRUE(game->TipUndo());
    EXPECT_EQ(game->Levels(), before);
    // Compares the tile objects themselves. Equal levels alone would also pass if the undo had
    // rebuilt the board from other tiles.
    for (const auto& [cell, d] : kept) EXPECT_EQ(game->dots[cell.x][cell.y], d) << cell.x << "," << cell.y;
    // The chain's tiles come back out of the merged tile's old cell, behind
    // the others.
    for (size_t i = 0; i + 1 < path.size(); ++i) {
      const Dot* back = game->dots[path[i].x][path[i].y];
      EXPECT_TRUE(Near(back->Position(), headCell)) << "tile " << i;
      for (const auto& k : kept)
        EXPECT_LT(back->Object()->SiblingIndex(), k.second->Object()->SiblingIndex()) << "tile " << i;
    }
    const std::vector<Dot*> onBoard = BoardTiles();
    for (Dot* d : refilled) {
      // A pushed-out tile leaves `dots` at once but lives on while it moves away, marked by
      // `mvToDead`; it is switched off only later, as checked below.
      EXPECT_EQ(std::count(onBoard.begin(), onBoard.end(), d), 0);
      EXPECT_TRUE(d->mvToDead);
    }
    // The listener hears the deduction through the same call as the gain: in the second case +4 is
    // followed by a total of -4.
    EXPECT_EQ(heard.score, 0);
    EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 1);
    EXPECT_FALSE(game->undoDotList.has_value());
    EXPECT_FALSE(game->undoDotTarget.has_value());
    EXPECT_EQ(game->undoScore, 0);

    Frames(90);
    EXPECT_TRUE(Settled());
    for (Dot* d : refilled) EXPECT_FALSE(d->Object()->ActiveSelf()) << "a pushed-out tile stays on screen";
    EXPECT_EQ(game->Levels(), before);
  }
}

TEST_F(PowerUps, UndoAfterAHammerBlowGrowsTheTileBackWithoutScore) {
  UniqueBoardWithAMove();
  const std::vector<int> before = game->Levels();
  ASSERT_TRUE(game->TipRemove());
  Tap(Centre({3, 2}), 3);
  ASSERT_EQ(heard.removes, 1);
  Frames(90);
  // Read after the column has fallen and before the undo: the blow at row 2 opened row 6, where
  // the one new tile now sits.
  Dot* refilled = game->dots[3][6];

  ASSERT_TRUE(game->TipUndo());
  EXPECT_EQ(game->Levels(), before);
  Dot* back = game->dots[3][2];
  EXPECT_TRUE(Near(back->Position(), game->CellCenter(3, 2)));
  // After a blow there is no merged tile to come out of, so the tile starts in its own cell at
  // size zero and grows.
  EXPECT_FLOAT_EQ(Scale(back), 0.f);
  EXPECT_TRUE(refilled->mvToDead);
  EXPECT_EQ(heard.score, 0);
  // The undo restores the tile but not the hammer spent on it: the stock stays at 2 of 3.
  EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), 2);
  EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 1);
  Frames(18);  // 0.3 s: the birth takes 0.24 s
  EXPECT_FLOAT_EQ(Scale(back), 1.f);
  Frames(60);
  EXPECT_TRUE(Settled());
  EXPECT_FALSE(refilled->Object()->ActiveSelf());
}

TEST_F(PowerUps, UndoWithoutASnapshotDoesNothing) {
  UniqueBoardWithAMove();
  const std::vector<int> before = game->Levels();
  EXPECT_FALSE(game->TipUndo());
  // A snapshot is used once.
  Drag({{4, 5}, {4, 6}});
  // No frame passes after the drag, so the undo also has to work while the refill is still under
  // way.
  ASSERT_TRUE(game->TipUndo());
  EXPECT_EQ(game->Levels(), before);
  EXPECT_FALSE(game->TipUndo());
  EXPECT_EQ(game->Levels(), before);
  // Of the three requests only the one that worked was charged, which takes the stock from 2 to 1.
  EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 1);
  // A stock at nothing stays at nothing.
  RewardInventory::instance->tipUndoCount(0);
  Frames(60);
  // The same pair can be merged again because the undo above put it back.
  Drag({{4, 5}, {4, 6}});
  // The board doesn't refuse an undo for an empty stock; the count just must not drop below zero.
  ASSERT_TRUE(game->TipUndo());
  EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 0);
}

// --------------------------------------------------- with a chain held ---

// While one finger holds a chain, a second finger, a key or a script can
// reach the controls: the power-ups wait for the release, the board controls
// drop the chain first, and the board stays whole either way.
TEST_F(PowerUps, WhileAChainIsHeldThePowerUpsAreRefusedAndTheBoardControlsDropIt) {
  struct Case {
    const char* what;
    std::function<bool()> act;  // whether the control acted
    bool acts;
    bool chainStays;  // the release still merges the chain
  } cases[] = {
      {"the undo", [this] { return game->TipUndo(); }, false, true},
      {"the hint", [this] { return game->TipLight(); }, false, true},
      {"the hammer", [this] { return game->TipRemove(); }, false, true},
      {"a revive", [this] { return game->Revive(); }, true, false},
      {"the reset control", [this] { game->OnResetButtonPressed(); return true; }, true, false},
      {"a rescue's clearing", [this] { return game->ClearRandomTiles(8) == 8; }, true, false},
      {"a pause, the release, the resume",
       [this] {
         game->status = PLAYSTATUS::STOP;
         Touch(TouchBaseType::TouchFinished, Centre({4, 5}));
         game->status = PLAYSTATUS::RUN;
         return true;
       },
       true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->GameInit();
    UniqueBoardWithAMove();
    RewardInventory::instance->tipUndoCount(2);
    RewardInventory::instance->tipRemoveCount(3);
    Put(1, 0, 5);  // a second move, so that no end comes after the merge
    Put(1, 0, 6);
    // A merge to undo, then a chain held at the top of the same column: an
    // undo lifts that column, so its tiles would leave the chain's cells.
    Drag({{4, 5}, {4, 6}});
    ASSERT_TRUE(game->undoDotList.has_value());
    Frames(90);
    ASSERT_FALSE(game->IsEnding());
    Put(0, 4, 6);
    Put(0, 4, 5);
    Touch(TouchBaseType::TouchBegan, Centre({4, 6}));
    Touch(TouchBaseType::TouchMove, Centre({4, 5}));
    ASSERT_EQ(ChainTiles().size(), 2u);

    EXPECT_EQ(c.act(), c.acts);
    EXPECT_EQ(game->ChainHeld(), c.chainStays);
    EXPECT_EQ(game->tipStatus, TIPSTATUS::NONE);
    EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 2);
    EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), 3);
    const std::vector<int> before = game->Levels();
    heard = {};
    Touch(TouchBaseType::TouchFinished, Centre({4, 5}));
    EXPECT_FALSE(game->ChainHeld());
    if (c.chainStays) {
      EXPECT_NE(game->Levels(), before) << "the held chain merges on its release";
    } else {
      EXPECT_EQ(game->Levels(), before) << "a dropped chain merges nothing";
      EXPECT_EQ(heard.score, 0);
    }
    Frames(90);
    // Every tile on the board sits on its own cell, once, and none is in
    // the pool.
    std::set<Dot*> seen;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) {
        Dot* d = game->dots[x][y];
        if (!d) continue;
        EXPECT_EQ(d->mPos, (Vec2{static_cast<float>(x), static_cast<float>(y)})) << x << "," << y;
        EXPECT_TRUE(seen.insert(d).second) << "a tile on two cells";
        EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), d), 0) << x << "," << y;
      }
    EXPECT_TRUE(Settled());
    // The power-ups take presses again once the finger is up.
    if (game->undoDotList) {
      EXPECT_TRUE(game->TipUndo());
    }
    EXPECT_TRUE(game->TipLight());
  }
}

// ---------------------------------------------------- the end of a game ---

TEST_F(PowerUps, TheEndWaveRunsInASnakeAndTheGameFinishesOnce1_06sLater) {
  FillEvery(Unique);
  game->CancelInvoke("GameFinish");
  game->CheckEnd(false);
  ASSERT_TRUE(game->IsEnding());
  const std::vector<rules::Cell> snake = rules::SnakeCells(5, 7);
  // Tile k of the snake swells from k x 0.02 s on.
  const auto swelling = [&](size_t started) {
    for (size_t k = 0; k < snake.size(); ++k) {
      const Dot* d = game->dots[snake[k].x][snake[k].y];
      if (k < started) {
        EXPECT_GT(Scale(d), 1.f) << "tile " << k << " of the snake";
      } else {
        EXPECT_FLOAT_EQ(Scale(d), 1.f) << "tile " << k << " of the snake";
      }
    }
  };
  Frames(10, 0.005f);  // 0.05 s
  swelling(3);
  Frames(40, 0.005f);  // 0.25 s
  swelling(13);
  Frames(160, 0.005f);  // 1.05 s
  EXPECT_EQ(heard.finishes, 0);
  EXPECT_EQ(game->status, PLAYSTATUS::RUN);
  Frames(4, 0.005f);  // 1.07 s
  EXPECT_EQ(heard.finishes, 1);
  EXPECT_EQ(game->status, PLAYSTATUS::STOP);
  EXPECT_FALSE(game->IsEnding());
  EXPECT_TRUE(game->Finished());
  // The board the player lost stays, at rest; the next deal is due.
  std::vector<int> lost;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) lost.push_back(Unique(x, y));
  EXPECT_EQ(game->Levels(), lost);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 1);
  for (const Dot* d : BoardTiles()) EXPECT_FLOAT_EQ(Scale(d), Dot::kRestScale);
  // A second call, or a second end test, for the same game does nothing.
  game->GameFinish();
  game->holdTouchTim = 0.05f;
  Frames(300, 0.005f);
  EXPECT_EQ(heard.finishes, 1);
  EXPECT_EQ(game->Levels(), lost);
}

TEST_F(PowerUps, FromTheEndTestOnTheBoardTakesNoInput) {
  struct Case {
    const char* what;
    std::function<void()> act;
  } cases[] = {
      {"a chain",
       [this] {
         Touch(TouchBaseType::TouchBegan, Centre({1, 1}));
       }},
      {"a hammer tap",
       [this] {
         Tap(Centre({1, 1}), 2);
       }},
      {"an undo", [this] { EXPECT_FALSE(game->TipUndo()); }},
      {"the hint", [this] { EXPECT_FALSE(game->TipLight()); }},
      {"the hammer", [this] { EXPECT_FALSE(game->TipRemove()); }},
      {"a revive", [this] { EXPECT_FALSE(game->Revive()); }},
      {"the reset control", [this] { game->OnResetButtonPressed(); }},
      {"the cancel control", [this] { game->CancelPanel(); }},
      {"a second end test", [this] { game->CheckEnd(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->GameInit();
    FillEvery(Unique);
    game->CancelInvoke("GameFinish");
    heard = {};
    RewardInventory::instance->tipRemoveCount(3);
    RewardInventory::instance->tipUndoCount(2);
    // An undo is left over and the hammer is up when the last move settles.
    game->undoDotList = std::vector<SimpleDot>{{5, {1, 1}}};
    // The case is recognised by its label, so the two strings have to change together.
    const bool hammer = std::string(c.what) == "a hammer tap";
    if (hammer) {
      ASSERT_TRUE(game->TipRemove());
    }
    // The end test runs when this lock expires. Six frames are 0.1 s, which is past 0.05 s but far
    // too short for the finish itself.
    game->holdTouchTim = 0.05f;
    Frames(6);
    ASSERT_TRUE(game->IsEnding());
    const std::vector<int> board = game->Levels();

    c.act();
    Frames(1);
    EXPECT_EQ(game->Levels(), board);
    EXPECT_TRUE(game->linkLines.empty());
    // The ignored tap doesn't put the hammer down either: the mode stays as it was when the game
    // ended.
    EXPECT_EQ(game->tipStatus, hammer ? TIPSTATUS::REMOVE : TIPSTATUS::NONE);
    EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), 3);
    EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 2);
    EXPECT_EQ(heard.removes, 0);
    // About 1.17 s, enough for the finish 1.06 s after the end test.
    Frames(70);
    EXPECT_EQ(heard.finishes, 1);
    EXPECT_FALSE(game->IsEnding());
    // Waits as long again, so that a second finish scheduled by the action, such as the repeated
    // end test, would show up in the count.
    Frames(70);
    EXPECT_EQ(heard.finishes, 1);
  }
}

TEST_F(PowerUps, AFreshDealOrTheEndDropsTheUndoAndThePowerUpMode) {
  struct Deal {
    const char* what;
    void (*deal)(Game&);
  } deals[] = {
      {"the end of a game", [](Game& g) { g.GameFinish(); }},
      {"the reset control", [](Game& g) { g.OnResetButtonPressed(); }},
      {"the cancel control", [](Game& g) { g.CancelPanel(); }},
      {"a new board", [](Game& g) { g.GameInit(); }},
  };
  for (const Deal& d : deals)
    for (const TIPSTATUS mode : {TIPSTATUS::LIGHT, TIPSTATUS::REMOVE}) {
      SCOPED_TRACE(testing::Message() << d.what << (mode == TIPSTATUS::LIGHT ? ", hint" : ", hammer"));
      game->GameInit();
      UniqueBoardWithAMove();
      Put(1, 0, 5);  // a second move, for after the merge
      Put(1, 0, 6);
      Drag({{4, 5}, {4, 6}});
      ASSERT_TRUE(game->undoDotList.has_value());
      Frames(60);
      ASSERT_TRUE(mode == TIPSTATUS::LIGHT ? game->TipLight() : game->TipRemove());
      Frames(3);

      d.deal(*game);
      EXPECT_EQ(game->tipStatus, TIPSTATUS::NONE);
      EXPECT_FALSE(game->undoDotList.has_value());
      EXPECT_FALSE(game->undoDotTarget.has_value());
      EXPECT_EQ(game->undoScore, 0);
      EXPECT_FALSE(game->TipUndo());
      Frames(30);
      for (const Dot* t : BoardTiles()) {
        EXPECT_FALSE(Shaking(t));
        EXPECT_FLOAT_EQ(Scale(t), Dot::kRestScale);
      }
      game->status = PLAYSTATUS::RUN;
    }
}

TEST_F(PowerUps, TheResetControlDealsAFreshBoardAndKeepsScoreAndStatus) {
  UniqueBoardWithAMove();
  // An arbitrary score that a restart would wipe out; a deal through the control has to leave it
  // alone.
  panel->targetScore = 70;
  game->OnResetButtonPressed();
  EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 0);
  const std::vector<int> counts = LevelCounts();
  EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 7), (std::vector<int>{0, 7, 4, 9, 4, 4, 7}));
  EXPECT_EQ(game->status, PLAYSTATUS::RUN);
  EXPECT_EQ(panel->targetScore, 70);
}

// -------------------------------------------------------------- revive ---

TEST_F(PowerUps, TheReviveBringsTheOnlyEqualPairTogetherAndResumes) {
  // The only equal tiles: two 16s at opposite corners.
  FillEvery([](int x, int y) { return 10 + Unique(x, y); });
  // Level 3 is the number 16. The other levels run from 10 to 43, so no third tile can match the
  // pair.
  Put(3, 0, 0);
  Put(3, 4, 6);
  game->CancelInvoke("GameFinish");
  ASSERT_FALSE(rules::HasEqualNeighbours(game->Grid()));
  game->status = PLAYSTATUS::STOP;
  // The snapshot names cells of the old layout, so it has to go once the tiles are rearranged.
  game->undoDotList = std::vector<SimpleDot>{{3, {0, 0}}};
  std::vector<Dot*> tiles = BoardTiles();

  ASSERT_TRUE(game->Revive());
  EXPECT_EQ(game->status, PLAYSTATUS::RUN);
  EXPECT_FLOAT_EQ(game->holdTouchTim, 0.2f);
  EXPECT_FALSE(game->undoDotList.has_value());
  std::vector<Dot*> after = BoardTiles();
  // The revive changes the order of the tiles, so both lists are sorted by address to compare them
  // as sets.
  std::sort(tiles.begin(), tiles.end());
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, tiles) << "the revive removes or adds nothing";
  // 44 would have been the highest, but its cell (4,6) now holds a 16. That leaves 43, from (4,5).
  EXPECT_EQ(game->dots[0][0]->numberLevel, 10 + 33);  // the highest at the bottom left
  std::vector<Cell> sixteens;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) {
      // Each moved tile must also know its new cell, because `mPos` and the slot in `dots` have to
      // agree.
      EXPECT_EQ(game->dots[x][y]->mPos, (Vec2{static_cast<float>(x), static_cast<float>(y)}));
      if (game->dots[x][y]->numberLevel == 3) sixteens.push_back({x, y});
    }
  ASSERT_EQ(sixteens.size(), 2u);
  EXPECT_TRUE(game->AreNeighbours(sixteens[0].x, sixteens[0].y, sixteens[1].x, sixteens[1].y));
  // The tiles slide to their cells; the end test after the lock finds a move.
  Frames(120);
  EXPECT_TRUE(Settled());
  EXPECT_FALSE(game->IsEnding());
}

// Every tile the revive moves sets off at once: one going straight down its
// own column is not held above the tile bound for the cell under its new one,
// which here comes from the top row of another column.
TEST_F(PowerUps, TheReviveSetsEveryTileOffAtOnce) {
  Empty();
  const Cell start[] = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 6}, {4, 6}};
  std::vector<Dot*> tiles;
  for (size_t i = 0; i < std::size(start); ++i) tiles.push_back(Put(9 - static_cast<int>(i), start[i]));
  game->CancelInvoke("GameFinish");
  game->status = PLAYSTATUS::STOP;
  ASSERT_TRUE(game->Revive());
  ASSERT_EQ(game->dots[4][0], tiles[4]);
  ASSERT_EQ(game->dots[4][1], tiles[5]) << "the last tile goes straight down its column";
  std::vector<Vec2> from;
  for (const Dot* d : tiles) from.push_back(d->Position());
  Frames(1);
  for (size_t i = 0; i < tiles.size(); ++i) EXPECT_LT(tiles[i]->Position().y, from[i].y) << "tile " << i << " waits";
}

// ---------------------------------------------------- a rescue's clearing ---

TEST_F(PowerUps, ClearingRandomTilesClearsTheTilesThereAre) {
  struct Case {
    int tiles;
    int cleared;
  } cases[] = {{35, 8}, {8, 8}, {5, 5}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiles << " tiles");
    Empty();
    // Fills column by column from the bottom: 8 tiles take all of column 0 and (1,0).
    for (int i = 0; i < c.tiles; ++i) Put(2, i / 7, i % 7);
    game->undoDotList = std::vector<SimpleDot>{{2, {0, 0}}};
    EXPECT_EQ(game->ClearRandomTiles(8), c.cleared);
    // The cleared cells stay empty, as no refill follows by itself: 35 tiles less 8 leaves 27.
    EXPECT_EQ(35 - EmptyCells(), c.tiles - c.cleared);
    // Clearing even one tile makes the snapshot stale. On the empty board nothing changes, so it
    // is kept.
    EXPECT_EQ(game->undoDotList.has_value(), c.cleared == 0);
    for (Dot* d : AllTiles()) {
      // Tiles still on the board are skipped; each one switched off has to be in the pool, or it
      // would be lost for reuse.
      if (d->Object()->ActiveSelf()) continue;
      EXPECT_NE(std::find(game->cacheDots.begin(), game->cacheDots.end(), d), game->cacheDots.end());
    }
  }
}

}  // namespace
}  // namespace boardtest
