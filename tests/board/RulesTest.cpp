// The board's pure rules on plain grids of levels, without a scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "board/Rules.h"
#include "board/model/RandomStream.h"
#include "engine/Random.h"

namespace {

using rules::Fall;
using rules::LevelGrid;

// A grid from its columns, row 0 first; -1 is an empty cell.
LevelGrid GridOf(const std::vector<std::vector<int>>& columns) {
  LevelGrid g(static_cast<int>(columns.size()), static_cast<int>(columns[0].size()));
  for (int x = 0; x < g.columns; ++x)
    for (int y = 0; y < g.rows; ++y) g.At(x, y) = columns[static_cast<size_t>(x)][static_cast<size_t>(y)];
  return g;
}

bool operator==(const Fall& a, const Fall& b) {
  return a.x == b.x && a.toRow == b.toRow && a.fromRow == b.fromRow && a.spawnIndex == b.spawnIndex;
}

TEST(Rules, GravityTakesTheNearestTileAboveThenNewTilesInOrder) {
  // Column 0: holes at rows 0 and 2 under tiles at 1 and 3; column 1 full;
  // column 2 empty at the top only.
  const LevelGrid g = GridOf({{-1, 4, -1, 5}, {1, 2, 3, 4}, {1, 1, -1, -1}});
  const std::vector<Fall> expected = {
      {0, 0, 1, 0},   // the 4 falls from row 1 to row 0
      {0, 1, 3, 0},   // the 5 falls from row 3 to row 1 (row 2 is empty)
      {0, 2, -1, 1},  // then two new tiles, the first starting just above the board
      {0, 3, -1, 2},
      {2, 2, -1, 1},
      {2, 3, -1, 2},
  };
  const std::vector<Fall> falls = rules::Gravity(g);
  ASSERT_EQ(falls.size(), expected.size());
  for (size_t i = 0; i < falls.size(); ++i) EXPECT_TRUE(falls[i] == expected[i]) << "step " << i;
}

TEST(Rules, AMoveIsLeftOnlyWhileTwoEqualTilesTouch) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> columns;
    bool moveLeft;
  } cases[] = {
      {"no two equal neighbours", {{1, 2, 1}, {3, 4, 3}, {1, 2, 1}}, false},
      {"equal above each other", {{1, 1, 2}, {3, 4, 3}, {5, 6, 5}}, true},
      // Odd columns stand half a cell higher: (1,0) touches (0,0) and (0,1),
      // and (2,0) and (2,1), but not (0,2).
      {"odd column beside its upper left", {{5, 7, 9}, {7, 2, 3}, {4, 6, 8}}, true},
      {"odd column not beside two up", {{5, 6, 7}, {7, 2, 3}, {4, 1, 8}}, false},
      {"empty cells are no tiles", {{-1, -1, 2}, {3, 4, 3}, {1, 2, 1}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(rules::HasEqualNeighbours(GridOf(c.columns)), c.moveLeft) << c.what;
}

TEST(Rules, LinkLevelsAndMergedLevel) {
  // A chain of one tile takes only its own level; after that the same level
  // or the one above.
  EXPECT_TRUE(rules::LinkLevelsFor(3, 1).Allows(3));
  EXPECT_FALSE(rules::LinkLevelsFor(3, 1).Allows(4));
  EXPECT_TRUE(rules::LinkLevelsFor(3, 2).Allows(4));
  EXPECT_FALSE(rules::LinkLevelsFor(3, 2).Allows(5));
  EXPECT_FALSE(rules::LinkLevelsFor(3, 2).Allows(2));

  struct Case {
    int64_t sum;
    int level;
  } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {8, 3}, {40, 5}, {INT64_MAX, 62}};
  for (const Case& c : cases) EXPECT_EQ(rules::MergedLevel(c.sum), c.level) << c.sum;
}

// ---- power-ups and the revive

using rules::Cell;
using rules::CellLevel;
using rules::UndoStep;

// A full 5 x 7 grid where no two neighbours are alike: levels 0..34.
LevelGrid Unique() {
  LevelGrid g;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) g.At(x, y) = x * 7 + y;
  return g;
}

// Cells of tiles with a neighbour of their own level.
std::set<std::pair<int, int>> WithEqualNeighbour(const LevelGrid& g) {
  std::set<std::pair<int, int>> out;
  for (int x = 0; x < g.columns; ++x)
    for (int y = 0; y < g.rows; ++y)
      for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (g.At(x, y) != LevelGrid::kEmpty && rules::Neighbour(g.columns, g.rows, x, y, k, nx, ny) &&
            g.At(nx, ny) == g.At(x, y))
          out.insert({x, y});
      }
  return out;
}

TEST(Rules, TheHintLightsEveryTileWithAnEqualNeighbourOnce) {
  struct Case {
    const char* what;
    std::vector<std::pair<Cell, int>> changes;  // on the unique board
  } cases[] = {
      {"no pairs", {}},
      {"one pair in a column", {{{2, 3}, 99}, {{2, 4}, 99}}},
      {"a pair across odd and even columns", {{{1, 0}, 99}, {{0, 1}, 99}}},
      {"a run of three", {{{0, 0}, 99}, {{0, 1}, 99}, {{0, 2}, 99}}},
      {"a tile between two of its level", {{{1, 3}, 99}, {{0, 3}, 99}, {{2, 3}, 99}}},
      {"equal tiles that do not touch", {{{0, 0}, 99}, {{4, 6}, 99}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelGrid g = Unique();
    for (const auto& [cell, level] : c.changes) g.At(cell.x, cell.y) = level;
    const std::vector<Cell> lit = rules::HintCells(g);
    std::set<std::pair<int, int>> litSet;
    for (const Cell& l : lit) litSet.insert({l.x, l.y});
    EXPECT_EQ(litSet.size(), lit.size()) << "a tile is lit twice";
    EXPECT_EQ(litSet, WithEqualNeighbour(g));
  }
}

TEST(Rules, TheSnakeRunsRowByRowAndEachCellTouchesTheLast) {
  const std::vector<Cell> snake = rules::SnakeCells(5, 7);
  ASSERT_EQ(snake.size(), 35u);
  const std::vector<Cell> start = {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {4, 1}, {3, 1}, {2, 1}};
  EXPECT_TRUE(std::equal(start.begin(), start.end(), snake.begin()));
  EXPECT_TRUE(snake.back() == (Cell{4, 6}));
  std::set<std::pair<int, int>> seen;
  for (size_t i = 0; i < snake.size(); ++i) {
    seen.insert({snake[i].x, snake[i].y});
    if (i == 0) continue;
    EXPECT_TRUE(rules::AreNeighbours(5, 7, snake[i - 1].x, snake[i - 1].y, snake[i].x, snake[i].y)) << "step " << i;
  }
  EXPECT_EQ(seen.size(), 35u);
}

// The board after the revive's moves.
LevelGrid Revived(const LevelGrid& g) {
  LevelGrid out(g.columns, g.rows);
  for (const rules::Move& m : rules::ReviveMoves(g)) {
    EXPECT_EQ(out.At(m.to.x, m.to.y), LevelGrid::kEmpty) << "two tiles sent to one cell";
    out.At(m.to.x, m.to.y) = g.At(m.from.x, m.from.y);
  }
  return out;
}

TEST(Rules, TheReviveSortsTheTilesAlongTheSnakeSoEqualTilesTouch) {
  // The only equal pair: two 16s (level 3) at opposite corners.
  LevelGrid g = Unique();
  g.At(0, 3) = 40;
  g.At(0, 0) = 3;
  g.At(4, 6) = 3;
  ASSERT_FALSE(rules::HasEqualNeighbours(g));
  const LevelGrid r = Revived(g);
  EXPECT_EQ(r.At(0, 0), 40);  // the highest at the bottom left
  std::vector<int> along;
  for (const Cell& c : rules::SnakeCells(5, 7)) along.push_back(r.At(c.x, c.y));
  EXPECT_TRUE(std::is_sorted(along.rbegin(), along.rend())) << "not highest first along the snake";
  EXPECT_EQ(WithEqualNeighbour(r), (std::set<std::pair<int, int>>{{1, 6}, {2, 6}}));

  // Any board with two equal tiles has a move after the revive, and keeps
  // its tiles.
  engine::Random::InitState(7);
  for (int round = 0; round < 50; ++round) {
    LevelGrid b;
    for (int& level : b.levels) level = engine::Random::Range(0, 30);
    std::vector<int> before = b.levels, after = Revived(b).levels;
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(before, after);
    EXPECT_EQ(rules::HasEqualNeighbours(Revived(b)), before.end() != std::adjacent_find(before.begin(), before.end()));
  }
}

// A move on a full board as the game plays it: the removed tiles leave, the
// merged tile (if any) takes `mergedTo`, and gravity drops new tiles of
// level 50, 51, ... from the top.
LevelGrid Played(LevelGrid g, const std::optional<CellLevel>& merged, int mergedTo,
                 const std::vector<CellLevel>& removed) {
  for (const CellLevel& r : removed) g.At(r.cell.x, r.cell.y) = LevelGrid::kEmpty;
  if (merged) g.At(merged->cell.x, merged->cell.y) = mergedTo;
  int fresh = 50;
  for (const Fall& f : rules::Gravity(g)) {
    if (f.fromRow >= 0) {
      g.At(f.x, f.toRow) = g.At(f.x, f.fromRow);
      g.At(f.x, f.fromRow) = LevelGrid::kEmpty;
    } else {
      g.At(f.x, f.toRow) = fresh++;
    }
  }
  return g;
}

TEST(Rules, TheUndoLiftsTheColumnsBackToTheBoardBeforeTheMove) {
  struct Case {
    const char* what;
    std::optional<CellLevel> merged;  // the head, with its level before the merge
    std::vector<CellLevel> removed;
    std::vector<std::pair<UndoStep::Kind, Cell>> steps;
    std::vector<int> columnOrder;
  } cases[] = {
      {"2, 2, 4 into 8 up one column",
       CellLevel{{0, 2}, 1},
       {{{0, 0}, 0}, {{0, 1}, 0}},
       {{UndoStep::Kind::Lift, {0, 0}}, {UndoStep::Kind::Lift, {0, 1}}, {UndoStep::Kind::Restore, {0, 2}}},
       {0, 0, 0}},
      {"the head below the others",
       CellLevel{{2, 1}, 4},
       {{{2, 3}, 4}, {{2, 2}, 4}},
       {{UndoStep::Kind::Restore, {2, 1}}, {UndoStep::Kind::Lift, {2, 2}}, {UndoStep::Kind::Lift, {2, 3}}},
       {0, 0, 0}},
      {"across three columns, the head in the middle",
       CellLevel{{2, 3}, 6},
       {{{1, 3}, 6}, {{1, 4}, 6}, {{3, 3}, 6}, {{3, 2}, 7}},
       {{UndoStep::Kind::Lift, {1, 3}},
        {UndoStep::Kind::Lift, {1, 4}},
        {UndoStep::Kind::Restore, {2, 3}},
        {UndoStep::Kind::Lift, {3, 2}},
        {UndoStep::Kind::Lift, {3, 3}}},
       {0, 0, 1, 2, 2}},
      {"a hammer blow on the top row", std::nullopt, {{{4, 6}, 9}}, {{UndoStep::Kind::Lift, {4, 6}}}, {0}},
      {"a hammer blow at the bottom", std::nullopt, {{{3, 0}, 9}}, {{UndoStep::Kind::Lift, {3, 0}}}, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelGrid before = Unique();
    if (c.merged) before.At(c.merged->cell.x, c.merged->cell.y) = c.merged->level;
    for (const CellLevel& r : c.removed) before.At(r.cell.x, r.cell.y) = r.level;
    const LevelGrid after = Played(before, c.merged, 45, c.removed);

    const std::vector<UndoStep> steps = rules::UndoSteps(after, c.merged, c.removed);
    ASSERT_EQ(steps.size(), c.steps.size());
    LevelGrid undone = after;
    for (size_t i = 0; i < steps.size(); ++i) {
      EXPECT_EQ(steps[i].kind, c.steps[i].first) << "step " << i;
      EXPECT_TRUE(steps[i].cell == c.steps[i].second) << "step " << i;
      EXPECT_EQ(steps[i].columnOrder, c.columnOrder[i]) << "step " << i;
      rules::ApplyUndoStep(undone, steps[i]);
    }
    EXPECT_EQ(undone.levels, before.levels);
  }
}

TEST(Rules, PickTilesPicksDifferentTilesOrAllThereAre) {
  model::RandomStream stream(11);
  struct Case {
    int tiles;  // on the board, the first cells column by column
    int n;
    size_t picked;
  } cases[] = {{35, 8, 8}, {9, 8, 8}, {8, 8, 8}, {5, 8, 5}, {0, 8, 0}, {35, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.tiles << " tiles, " << c.n << " asked");
    LevelGrid g;
    for (int i = 0; i < c.tiles; ++i) g.levels[static_cast<size_t>(i)] = 3;
    const std::vector<Cell> cells =
        rules::PickTiles(g, c.n, [&](int count) { return static_cast<int>(stream.Below(static_cast<uint32_t>(count))); });
    ASSERT_EQ(cells.size(), c.picked);
    std::set<std::pair<int, int>> distinct;
    for (const Cell& cell : cells) {
      EXPECT_NE(g.At(cell.x, cell.y), LevelGrid::kEmpty);
      distinct.insert({cell.x, cell.y});
    }
    EXPECT_EQ(distinct.size(), cells.size());
  }
}

// ---- crowns

TEST(Rules, CrownsGoToEveryTileOfTheLargestValueFrom1000Up) {
  struct Case {
    const char* what;
    std::vector<std::pair<Cell, int>> tiles;  // cell, level
    std::vector<Cell> crowned;
  } cases[] = {
      {"one 2048 and two 1024s", {{{0, 0}, 10}, {{1, 0}, 9}, {{4, 6}, 9}}, {{0, 0}}},
      {"two 2048s", {{{2, 3}, 10}, {{0, 0}, 9}, {{2, 4}, 10}}, {{2, 3}, {2, 4}}},
      {"the highest is 512", {{{0, 0}, 8}, {{1, 1}, 8}}, {}},
      {"a lone 1024", {{{3, 2}, 9}, {{3, 3}, 8}}, {{3, 2}}},
      {"an empty board", {}, {}},
      {"levels too large for 64 bits count as the largest value", {{{0, 0}, 62}, {{0, 1}, 70}, {{0, 2}, 61}},
       {{0, 0}, {0, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelGrid g;
    for (int i = 0; i < 35; ++i) g.levels[static_cast<size_t>(i)] = i % 7;  // small tiles everywhere else
    for (const auto& [cell, level] : c.tiles) g.At(cell.x, cell.y) = level;
    EXPECT_EQ(rules::CrownCells(g), c.crowned);
  }
}

// ---- the tutorial

TEST(Rules, EachTutorialBoardIsOneChainInTheHandsOrder) {
  // The chain the hand shows follows the link rule from tile to neighbour
  // and merges into the value the tutorial teaches.
  const int64_t merged[rules::kGuideSteps] = {4, 8, 8, 16};
  for (int step = 0; step < rules::kGuideSteps; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    const std::vector<rules::CellLevel> board = rules::GuideBoard(step);
    ASSERT_GE(board.size(), 2u);
    std::set<std::pair<int, int>> cells;
    int64_t sum = 0;
    rules::LinkLevels allowed = rules::LinkLevelsFor(board[0].level, 1);
    for (size_t i = 0; i < board.size(); ++i) {
      const rules::CellLevel& t = board[i];
      cells.insert({t.cell.x, t.cell.y});
      if (i > 0) {
        EXPECT_TRUE(rules::AreNeighbours(5, 7, board[i - 1].cell.x, board[i - 1].cell.y, t.cell.x, t.cell.y)) << i;
        EXPECT_TRUE(allowed.Allows(t.level)) << i;
        allowed = rules::LinkLevelsFor(t.level, i + 1);
      }
      if (i + 1 < board.size()) sum += rules::ValueOfLevel(t.level);
    }
    EXPECT_EQ(cells.size(), board.size()) << "one tile a cell";
    EXPECT_EQ(rules::ValueOfLevel(rules::MergedLevel(sum)), merged[step]);
  }
  EXPECT_EQ(rules::GuideBoard(0)[0].cell, (Cell{2, 4}));
  EXPECT_EQ(rules::GuideBoard(3).back().level, 2);
  for (int step : {-1, 4, 5, 1000}) EXPECT_TRUE(rules::GuideBoard(step).empty()) << step;
}

TEST(Rules, TheHandSlidesFromTileToTileThenStartsAgain) {
  struct Case {
    float t;
    size_t count;
    std::optional<size_t> from;  // none: the path starts again
    float fraction;
  } cases[] = {
      {0.f, 2, 0, 0.f},
      {0.4f, 2, 0, 0.5f},
      {0.79f, 2, 0, 0.9875f},
      {0.81f, 2, std::nullopt, 0},
      {0.f, 4, 0, 0.f},
      {0.2f, 4, 0, 0.5f},
      {0.5f, 4, 1, 0.25f},
      {1.0f, 4, 2, 0.5f},
      {1.19f, 4, 2, 0.975f},
      {1.3f, 4, std::nullopt, 0},
      {0.95f, 5, 2, 0.96875f},
      {1.27f, 5, 3, 0.96875f},
      {1.29f, 5, std::nullopt, 0},
      {9.f, 5, std::nullopt, 0},  // past the path's end: as at its end
      {0.5f, 1, std::nullopt, 0},
      {0.5f, 0, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "t " << c.t << ", " << c.count << " tiles");
    const std::optional<rules::HandPoint> p = rules::GuideHandAt(c.t, c.count);
    ASSERT_EQ(p.has_value(), c.from.has_value());
    if (!p) continue;
    EXPECT_EQ(p->from, *c.from);
    EXPECT_NEAR(p->fraction, c.fraction, 1e-4);
  }
}

}  // namespace
