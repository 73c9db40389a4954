// Filling the board: the freshly dealt board, gravity refills and their
// timing, restoring a saved board, and the levels of new tiles.
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using engine::Vec2;

using Refill = BoardTest;

TEST_F(Refill, TheFreshBoardAlwaysDealsTheSameMix) {
  std::set<std::vector<int>> layouts;
  for (uint64_t seed : {1ull, 2ull, 3ull, 77ull, 123456789ull}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    engine::Entropy::SetFixedSeed(seed);
    Prefs().SetInt(PrefKeys::IsGuide1, 1);
    game->holdTouchTim = 0;
    game->FillDots(false);

    const std::vector<int> counts = LevelCounts();
    const int expected[7] = {0, 7, 4, 9, 4, 4, 7};  // levels 0..6
    for (int level = 0; level <= 6; ++level) EXPECT_EQ(counts[static_cast<size_t>(level)], expected[level]) << level;
    EXPECT_EQ(EmptyCells(), 0);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 0);
    EXPECT_FLOAT_EQ(game->holdTouchTim, 0.5f);
    // Every tile comes down from above the board into its cell.
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) {
        const Dot* d = game->dots[x][y];
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->mPos, (Vec2{static_cast<float>(x), static_cast<float>(y)}));
        EXPECT_EQ(d->Position(), game->CellCenter(x, 8));
        EXPECT_EQ(d->targetPos, game->CellCenter(x, y));
      }
    layouts.insert(game->Levels());

    // The same seed deals the same board.
    const std::vector<int> first = game->Levels();
    engine::Entropy::SetFixedSeed(seed);
    Prefs().SetInt(PrefKeys::IsGuide1, 1);
    game->FillDots(false);
    EXPECT_EQ(game->Levels(), first);
  }
  EXPECT_GE(layouts.size(), 4u);  // and the cells are shuffled
}

TEST_F(Refill, AColumnFallsThenFillsFromAbove) {
  // Column 2 keeps tiles on rows 0, 2 and 4; the others are full.
  FillEvery([](int x, int y) { return (x + y) % 5; });
  Dot* row0 = game->dots[2][0];
  Dot* row2 = game->dots[2][2];
  Dot* row4 = game->dots[2][4];
  for (int y : {1, 3, 5, 6}) {
    Dot* d = game->dots[2][y];
    game->dots[2][y] = nullptr;
    d->Clear(false);
  }
  game->holdTouchTim = 0;
  game->FillDots(false);

  EXPECT_EQ(game->dots[2][0], row0);
  EXPECT_EQ(row0->targetPos, game->CellCenter(2, 0));
  EXPECT_FLOAT_EQ(row0->waitTim, 0.f);

  struct Fall {
    Dot* tile;
    int to;
    float delay;
  } falls[] = {{row2, 1, 0.f}, {row4, 2, 0.1f}};
  for (const Fall& f : falls) {
    SCOPED_TRACE(testing::Message() << "to row " << f.to);
    EXPECT_EQ(game->dots[2][f.to], f.tile);
    EXPECT_EQ(f.tile->mPos, (Vec2{2, static_cast<float>(f.to)}));
    EXPECT_EQ(f.tile->targetPos, game->CellCenter(2, f.to));
    EXPECT_FLOAT_EQ(f.tile->waitTim, f.delay);
  }
  // New tiles for rows 3..6 start one above the other, from row index 8 up.
  for (int y = 3; y <= 6; ++y) {
    SCOPED_TRACE(testing::Message() << "new tile on row " << y);
    const Dot* d = game->dots[2][y];
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d != row0 && d != row2 && d != row4);
    EXPECT_EQ(d->Position(), game->CellCenter(2, y + 5));
    EXPECT_EQ(d->targetPos, game->CellCenter(2, y));
    EXPECT_FLOAT_EQ(d->waitTim, 0.1f * static_cast<float>(y - 1));
  }
  EXPECT_FLOAT_EQ(game->holdTouchTim, 0.1f * 6 + 0.12f);

  // After the fall every tile rests in its cell.
  Frames(150);
  for (int y = 0; y < 7; ++y) EXPECT_EQ(game->dots[2][y]->Position(), game->CellCenter(2, y)) << y;
}

// Tiles of one column falling into place never cross on the screen, even
// when the next move comes as soon as touches are let in again, while the
// last refill's tiles are still on their way: frame by frame each one stays
// at least a tile's width above the one it lands on, and they all still
// arrive where the refill sends them.
TEST_F(Refill, TilesFallingInOneColumnNeverOverlap) {
  // The face of a resting tile: 76 % of its square, at the resting scale.
  const float face = 0.76f * game->cellWidth * Dot::kRestScale;
  struct Case {
    const char* what;
    std::vector<int> first, next;  // rows of column 2 emptied by each move
  } cases[] = {
      {"one refill of the lower half", {0, 1, 2, 3}, {}},
      {"one refill of every other row", {1, 3, 5}, {}},
      {"one refill of the whole column", {0, 1, 2, 3, 4, 5, 6}, {}},
      {"the bottom row twice", {0}, {0}},
      {"the whole column, then its bottom row", {0, 1, 2, 3, 4, 5, 6}, {0}},
      {"the lower half twice", {0, 1, 2, 3}, {0, 1, 2, 3}},
      {"the top half, then the bottom row", {4, 5, 6}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Column 0 keeps a move on the board, so no end of the game comes in.
    FillEvery([](int x, int y) { return x == 0 ? 0 : (x + 2 * y) % 6 + 1; });
    float closest = 1e9f;
    auto refill = [&](const std::vector<int>& holes) {
      for (int y : holes) {
        game->dots[2][y]->Clear(false);
        game->dots[2][y] = nullptr;
      }
      game->FillDots(false);
    };
    auto run = [&](int frames, bool untilTouchesComeBack) {
      for (int frame = 0; frame < frames && !(untilTouchesComeBack && game->holdTouchTim <= 0); ++frame) {
        Frames(1);
        for (int y = 1; y < 7; ++y)
          closest = std::min(closest, game->dots[2][y]->Position().y - game->dots[2][y - 1]->Position().y);
      }
    };
    game->holdTouchTim = 0;
    refill(c.first);
    if (!c.next.empty()) {
      run(120, true);
      refill(c.next);
    }
    run(150, false);
    EXPECT_GE(closest, face);
    for (int y = 0; y < 7; ++y) EXPECT_TRUE(Near(game->dots[2][y]->Position(), game->CellCenter(2, y))) << y;
  }
}

TEST_F(Refill, TouchesAreLockedForTheLongestColumn) {
  struct Case {
    const char* what;
    std::vector<Cell> holes;
    float lock;
  } cases[] = {
      {"nothing to fill", {}, 0.12f},
      {"one whole column", {{4, 0}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {4, 5}, {4, 6}}, 0.82f},
      {"one hole at the top", {{3, 6}}, 0.22f},
      {"two holes at the top", {{1, 5}, {1, 6}}, 0.32f},
      // Every cell from the lowest hole up takes a tile, fallen or new.
      {"one hole at the bottom", {{3, 0}}, 0.82f},
      {"holes from row 2 in one column, from row 4 in another", {{0, 2}, {0, 5}, {2, 4}}, 0.62f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FillEvery([](int x, int y) { return (x * 3 + y) % 6; });
    for (Cell h : c.holes) {
      Dot* d = game->dots[h.x][h.y];
      game->dots[h.x][h.y] = nullptr;
      d->Clear(false);
    }
    game->holdTouchTim = 0;
    game->FillDots(false);
    EXPECT_FLOAT_EQ(game->holdTouchTim, c.lock);
    EXPECT_EQ(EmptyCells(), 0);
  }
}

std::vector<int> SavedBoard() {
  std::vector<int> saved;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) saved.push_back((x * 7 + y) % 10);  // highest level 9
  return saved;
}

TEST_F(Refill, ASavedBoardIsRestoredAndItsHolesFilled) {
  std::vector<int> saved = SavedBoard();
  const size_t holes[] = {3, 17, 34};  // (0,3), (2,3), (4,6)
  for (size_t i : holes) saved[i] = -1;
  const int lo = Game::GetDynamicMinSpawnLevel(9);
  ASSERT_EQ(lo, 6);

  for (int32_t seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    engine::Random::InitState(seed);
    GameUser::Instance().lastGames = saved;
    game->GameInit();
    const std::vector<int> now = game->Levels();
    for (size_t i = 0; i < now.size(); ++i) {
      if (std::find(std::begin(holes), std::end(holes), i) != std::end(holes)) {
        EXPECT_GE(now[i], lo) << "cell " << i;
        EXPECT_LE(now[i], lo + 2) << "cell " << i;
      } else {
        EXPECT_EQ(now[i], saved[i]) << "cell " << i;
      }
    }
    EXPECT_FLOAT_EQ(game->holdTouchTim, 0.5f);
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) EXPECT_TRUE(Near(game->dots[x][y]->Position(), game->CellCenter(x, 8)));
  }
}

TEST_F(Refill, ASavedListOfAnotherLengthIsIgnored) {
  for (size_t length : {0u, 1u, 34u, 36u, 70u}) {
    SCOPED_TRACE(testing::Message() << length << " saved levels");
    GameUser::Instance().lastGames.assign(length, 20);
    game->GameInit();
    // A gravity refill of the empty board: every cell gets a new tile.
    const std::vector<int> levels = game->Levels();
    for (int level : levels) {
      EXPECT_GE(level, 2);
      EXPECT_LE(level, 6);
    }
    EXPECT_FLOAT_EQ(game->holdTouchTim, 0.82f);
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) EXPECT_TRUE(Near(game->dots[x][y]->Position(), game->CellCenter(x, 8 + y)));
  }
}

TEST_F(Refill, ADamagedSavedBoardNeitherCrashesNorBreaksAMerge) {
  std::vector<int> saved = SavedBoard();
  auto at = [&](int x, int y) -> int& { return saved[static_cast<size_t>(x * 7 + y)]; };
  at(0, 0) = INT_MAX;
  at(0, 1) = INT_MAX;
  at(1, 3) = 1000;
  at(1, 4) = 1000;
  at(3, 5) = 61;
  at(3, 6) = 61;
  at(4, 0) = INT_MIN;  // a negative level is an empty cell
  at(4, 1) = -1;
  GameUser::Instance().lastGames = saved;
  game->GameInit();
  EXPECT_EQ(game->dots[0][0]->numberLevel, INT_MAX);
  EXPECT_EQ(game->dots[0][0]->number, INT64_MAX);
  EXPECT_EQ(game->dots[1][3]->numberLevel, 1000);
  for (int y : {0, 1}) {
    EXPECT_GE(game->dots[4][y]->numberLevel, 6);
    EXPECT_LE(game->dots[4][y]->numberLevel, 8);
  }
  EXPECT_EQ(game->GetHighestBlockValue(), INT64_MAX);
  Frames(150);  // the tiles come down

  struct Case {
    Cell first, head;
  } merges[] = {{{0, 0}, {0, 1}}, {{1, 3}, {1, 4}}, {{3, 5}, {3, 6}}};
  for (const Case& m : merges) {
    SCOPED_TRACE(testing::Message() << "merge into (" << m.head.x << "," << m.head.y << ")");
    game->CancelInvoke("GameFinish");
    Dot* head = game->dots[m.head.x][m.head.y];
    game->StartTouch(Centre(m.first));
    game->HoldTouch(Centre(m.head));
    ASSERT_EQ(game->linkLines.size(), 2u);
    game->HoldTouch(Centre(m.first) + Vec2{0, -3000});  // the free end far away
    game->EndTouch(Centre(m.head));
    // The sum saturates at the largest value; the head shows it.
    EXPECT_EQ(head->numberLevel, 62);
    EXPECT_EQ(head->number, INT64_MAX);
    Frames(150);
  }
}

TEST_F(Refill, ABoardStillWaitingForItsFirstDealAfterTheTutorialKeepsTheBoardPlayed) {
  // "IsGuide1" 1 past the tutorial: only a damaged or edited store holds it.
  // The board starts with its deal (or its kept game) and the first merge
  // must not deal another over the board being played.
  std::vector<int> kept;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) kept.push_back(1 + (x + y) % 3);
  for (const bool keptGame : {false, true}) {
    SCOPED_TRACE(keptGame ? "a kept game" : "no kept game");
    GameUser::Instance().lastGames = keptGame ? kept : std::vector<int>{};
    for (const bool absent : {true, false}) {
      if (absent)
        Prefs().DeleteKey(PrefKeys::IsGuide1);
      else
        Prefs().SetInt(PrefKeys::IsGuide1, 1);
      game->GameInit();
      EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 0);
      if (keptGame) {
        EXPECT_EQ(game->Levels(), kept);
      } else {
        EXPECT_EQ(LevelCounts()[6], 7) << "the fresh deal's mix";
      }
      FillEvery([](int x, int y) { return 10 + (x + 2 * y) % 3; });
      Put(0, 4, 0);
      Put(0, 4, 1);
      const std::vector<int> before = game->Levels();
      game->holdTouchTim = 0;
      Drag({{4, 0}, {4, 1}});
      // Only column 4 changes.
      const std::vector<int> after = game->Levels();
      EXPECT_EQ(std::vector<int>(after.begin(), after.begin() + 28),
                std::vector<int>(before.begin(), before.begin() + 28));
      EXPECT_EQ(game->dots[4][0]->numberLevel, 1);
      Frames(60);
    }
  }
}

TEST(WeightedLevel, Distributions) {
  struct Case {
    int min, max;
    std::map<int, double> share;  // every level that may come, with its share
  } cases[] = {
      {2, 6, {{2, .40}, {3, .30}, {4, .15}, {5, .10}, {6, .05}}},
      {3, 2, {{3, .60}, {4, .30}, {5, .10}}},  // a maximum below the minimum: min + 2
      {5, 5, {{5, .60}, {6, .30}, {7, .10}}},  // a small span may go past the maximum
      {4, 5, {{4, .60}, {5, .30}, {6, .10}}},
      {4, 6, {{4, .60}, {5, .30}, {6, .10}}},
      {2, 5, {{2, .40}, {3, .30}, {4, .15}, {5, .10}, {6, .05}}},
      {2, 12, {{2, .30}, {3, .25}, {4, .20}, {5, .15}, {6, .1 / 7}, {7, .1 / 7}, {8, .1 / 7}, {9, .1 / 7},
               {10, .1 / 7}, {11, .1 / 7}, {12, .1 / 7}}},
  };
  constexpr int kDraws = 40000;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "levels " << c.min << ".." << c.max);
    engine::Random::InitState(c.min * 100 + c.max);
    std::map<int, int> seen;
    for (int i = 0; i < kDraws; ++i) ++seen[Game::GetWeightedRandomLevel(c.min, c.max)];
    for (const auto& [level, n] : seen) EXPECT_TRUE(c.share.count(level)) << "unexpected level " << level;
    for (const auto& [level, share] : c.share) {
      EXPECT_GT(seen[level], 0) << "level " << level << " never came";
      EXPECT_NEAR(seen[level] / static_cast<double>(kDraws), share, 0.012) << "level " << level;
    }
  }
}

TEST(WeightedLevel, DynamicMinimum) {
  struct Case {
    int highest, min;
  } cases[] = {{INT_MIN, 3}, {-1, 3}, {0, 3}, {3, 3},  {4, 4},  {5, 4},
               {6, 5},       {7, 5},  {8, 6}, {9, 6},  {40, 6}, {INT_MAX, 6}};
  for (const Case& c : cases) EXPECT_EQ(Game::GetDynamicMinSpawnLevel(c.highest), c.min) << c.highest;
}

TEST_F(Refill, NewTilesFollowThePlayerLevelAndTheHighestTile) {
  // maxLevel = 6 + clamp(PlayerLevel / 2, -4, 4); minLevel = floor(0.4 *
  // highest level), at least 2 and at most maxLevel. A span of two or less
  // always offers minLevel .. minLevel + 2.
  struct Case {
    int playerLevel;
    int pinned;  // a tile kept on (0,0) through the refills, -1 for none
    int lo, hi;  // every level of lo..hi comes, nothing else
  } cases[] = {
      {0, -1, 2, 6},    // maxLevel 6
      {9, -1, 2, 10},   // maxLevel 10
      {20, -1, 2, 10},  // still 10
      {-20, -1, 2, 4},  // maxLevel 2: a span of 0
      {9, 30, 10, 12},  // minLevel 12 is held at maxLevel 10
      {0, 15, 6, 8},    // minLevel 6 = maxLevel
      {0, 12, 4, 6},    // minLevel 4, span 2
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "PlayerLevel " << c.playerLevel << ", pinned " << c.pinned);
    Prefs().SetInt(PrefKeys::PlayerLevel, c.playerLevel);
    engine::Random::InitState(c.playerLevel * 1000 + c.pinned);
    std::set<int> seen;
    for (int round = 0; round < 60; ++round) {
      Empty();
      if (c.pinned >= 0) Put(c.pinned, 0, 0);
      game->FillDots(false);
      const std::vector<int> levels = game->Levels();
      for (size_t i = c.pinned >= 0 ? 1 : 0; i < levels.size(); ++i) seen.insert(levels[i]);
    }
    std::set<int> expected;
    for (int l = c.lo; l <= c.hi; ++l) expected.insert(l);
    EXPECT_EQ(seen, expected);
  }
}

}  // namespace
}  // namespace boardtest
