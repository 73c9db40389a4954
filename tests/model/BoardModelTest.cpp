// The pure model of a game: the deal, the moves and what each refuses, the
// score, the milestones and the level, the undo, the revive, the rescue.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/model/BoardModel.h"
#include "tests/model/ModelFixture.h"

namespace {

using model::BoardModel;
using model::Cell;
using model::Changes;
using model::Verdict;
using modeltest::Board;

std::vector<int> CountOfLevels(const BoardModel& m) {
  std::vector<int> counts(64, 0);
  for (int level : m.Grid().levels) ++counts[static_cast<size_t>(level)];
  return counts;
}

TEST(Model, AGameOpensOnTheFixedMixOrOnTheRefillOfAnEmptyBoard) {
  for (uint64_t seed : {0ull, 1ull, 42ull, ~0ull}) {
    Changes dealt;
    const BoardModel m = BoardModel::NewGame({seed, 0, 0, model::Opening::Mix}, &dealt);
    const std::vector<int> counts = CountOfLevels(m);
    EXPECT_EQ(std::vector<int>(counts.begin(), counts.begin() + 7), (std::vector<int>{0, 7, 4, 9, 4, 4, 7}))
        << "seed " << seed;
    EXPECT_EQ(dealt.kind, Changes::Kind::Deal);
    EXPECT_EQ(dealt.drops.size(), 35u);
    EXPECT_EQ(m.Score(), 0);
    EXPECT_FALSE(m.CanUndo());
    EXPECT_EQ(BoardModel::NewGame({seed, 0, 0, model::Opening::Mix}), m) << "the same seed deals the same board";
  }
  EXPECT_NE(BoardModel::NewGame({1, 0, 0, model::Opening::Mix}).Grid(),
            BoardModel::NewGame({2, 0, 0, model::Opening::Mix}).Grid());
  // The mix of another size: 10 cells round 2.5 to 2 twice, and level 1
  // takes the cell left over.
  EXPECT_EQ(rules::FreshDealCounts(10), (std::array<int, 6>{3, 1, 2, 1, 1, 2}));

  // The refill of an empty board: column by column from the bottom, each
  // column's tiles one after another from just above the board. A player of
  // level 0 gets 4 to 128 while the highest tile stays below 512.
  Changes dealt;
  const BoardModel m = BoardModel::NewGame({3, 0, 0, model::Opening::Refill}, &dealt);
  ASSERT_EQ(dealt.drops.size(), 35u);
  int highest = 0;
  for (size_t i = 0; i < dealt.drops.size(); ++i) {
    const model::Drop& d = dealt.drops[i];
    EXPECT_EQ(d.to, (Cell{static_cast<int>(i) / 7, static_cast<int>(i) % 7}));
    EXPECT_EQ(d.fromRow, -1);
    EXPECT_EQ(d.spawnIndex, d.to.y + 1);
    EXPECT_EQ(d.order, d.to.y);
    const rules::SpawnRange range = rules::RefillRange(highest, 0);
    EXPECT_GE(d.level, range.minLevel) << "tile " << i;
    EXPECT_LE(d.level, range.maxLevel) << "tile " << i;
    highest = std::max(highest, d.level);
  }
  EXPECT_EQ(dealt.longestColumn, 7);
  EXPECT_EQ(BoardModel::NewGame({3, 0, 0, model::Opening::Refill}), m);
}

// Column 0 climbs 1, 1, 2, 3 and drops to 1; (1, 0) is a third 1 and (1, 1)
// a 3 beside the first 1s. The rest is unique and high.
BoardModel ChainBoard() {
  return Board({
      "31 45 50 52 54",
      "30 44 51 53 55",
      "1  43 56 57 58",
      "3  42 59 60 61",
      "2  41 62 20 21",
      "1  3  22 23 24",
      "1  1  25 26 27",
  });
}

TEST(Model, AChainIsRefusedForTheFirstRuleItBreaksAndChangesNothing) {
  struct Case {
    const char* what;
    std::vector<Cell> cells;
    Verdict verdict;
  } cases[] = {
      {"no cell", {}, Verdict::ChainTooShort},
      {"one cell", {{0, 0}}, Verdict::ChainTooShort},
      {"a column off the board", {{0, 0}, {5, 0}}, Verdict::OffBoard},
      {"a row off the board", {{0, 0}, {0, -1}}, Verdict::OffBoard},
      {"back to its start", {{0, 0}, {0, 1}, {0, 0}}, Verdict::CellTwice},
      {"two equal tiles apart", {{0, 0}, {0, 4}}, Verdict::NotNeighbours},
      {"the first two unequal", {{0, 1}, {0, 2}}, Verdict::LinkRule},
      {"two levels up", {{0, 0}, {0, 1}, {1, 1}}, Verdict::LinkRule},
      {"a level down", {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, Verdict::LinkRule},
      {"two equal tiles", {{0, 0}, {1, 0}}, Verdict::Ok},
      // (1, 0) stands half a cell higher: (0, 1) touches it.
      {"across to the odd column", {{1, 0}, {0, 1}}, Verdict::Ok},
      {"equal, then a level up twice", {{1, 0}, {0, 0}, {0, 1}, {0, 2}, {0, 3}}, Verdict::Ok},
  };
  for (const Case& c : cases) {
    BoardModel m = ChainBoard();
    const BoardModel before = m;
    EXPECT_EQ(m.CheckChain(c.cells), c.verdict) << c.what;
    EXPECT_EQ(m.Chain(c.cells), c.verdict) << c.what;
    if (c.verdict != Verdict::Ok) {
      EXPECT_EQ(m, before) << c.what << ": a refused chain changes nothing";
    }
  }
}

TEST(Model, AMergeScoresAsTheGameScreenCountsAndRefillsItsColumn) {
  struct Case {
    const char* what;
    int level;      // of every tile of the chain, up column 0 from row 0
    int length;
    int headLevel;  // after the merge
    int64_t points;
    int64_t score;
    rules::Praise praise;
    int coins;
  } cases[] = {
      // 2 + 2: the head becomes 4; 2 / 15 is nothing.
      {"two 2s", 0, 2, 1, 0, 0, rules::Praise::None, 0},
      // Five 16s add up to 64 ... the head takes 128; 64 / 15 = 4 points,
      // half of them score.
      {"five 16s", 3, 5, 6, 4, 2, rules::Praise::None, 0},
      // Six 8s: 40 makes 64; 2 points, 1 to the score; the great praise.
      {"six 8s", 2, 6, 5, 2, 1, rules::Praise::Great, 1},
      // Two 16s: 16 / 15 = 1 point, of which half (truncated) is nothing.
      {"two 16s", 3, 2, 4, 1, 0, rules::Praise::None, 0},
  };
  for (const Case& c : cases) {
    std::vector<int> levels = modeltest::Levels({
        "30 36 41 46 51",
        "29 35 40 45 50",
        "28 34 39 44 49",
        "27 33 38 43 48",
        "26 32 37 42 47",
        "25 31 20 21 22",
        "24 30 23 19 18",
    });
    for (int y = 0; y < c.length; ++y) levels[static_cast<size_t>(y)] = c.level;
    BoardModel m = BoardModel::Restore(levels, 100, {});
    std::vector<Cell> chain;
    for (int y = 0; y < c.length; ++y) chain.push_back({0, y});
    Changes ch;
    ASSERT_EQ(m.Chain(chain, &ch), Verdict::Ok) << c.what;
    EXPECT_EQ(ch.head, (Cell{0, c.length - 1})) << c.what;
    EXPECT_EQ(ch.headLevelBefore, c.level) << c.what;
    EXPECT_EQ(ch.headLevel, c.headLevel) << c.what;
    EXPECT_EQ(ch.slid.size(), static_cast<size_t>(c.length - 1)) << c.what;
    EXPECT_EQ(ch.points, c.points) << c.what;
    EXPECT_EQ(ch.scoreBefore, 100) << c.what;
    EXPECT_EQ(m.Score(), 100 + c.score) << c.what;
    EXPECT_EQ(ch.score, m.Score()) << c.what;
    EXPECT_EQ(ch.praise, c.praise) << c.what;
    EXPECT_EQ(ch.coins, c.coins) << c.what;
    EXPECT_TRUE(m.CanUndo()) << c.what;

    // The refill: the head falls to the bottom, the tiles above it follow
    // one a step, and new tiles fill the top, the first just above the board.
    ASSERT_EQ(ch.drops.size(), static_cast<size_t>(c.length - 1 + 1 + (7 - c.length))) << c.what;
    EXPECT_EQ(ch.drops[0], (model::Drop{{0, 0}, c.length - 1, 0, c.headLevel, 0})) << c.what;
    int spawn = 1;
    for (size_t i = 1; i < ch.drops.size(); ++i) {
      const model::Drop& d = ch.drops[i];
      EXPECT_EQ(d.to, (Cell{0, static_cast<int>(i)})) << c.what;
      EXPECT_EQ(d.order, static_cast<int>(i)) << c.what;
      if (d.fromRow >= 0) {
        EXPECT_EQ(d.fromRow, c.length - 1 + static_cast<int>(i)) << c.what;
      } else {
        EXPECT_EQ(d.spawnIndex, spawn++) << c.what;
        // The board's highest level is 51: new tiles come from 6 to 8.
        EXPECT_GE(d.level, 6) << c.what;
        EXPECT_LE(d.level, 8) << c.what;
      }
      EXPECT_EQ(m.LevelAt(d.to), d.level) << c.what;
    }
    EXPECT_EQ(spawn - 1, c.length - 1) << c.what << ": one new tile for each tile that left";
    EXPECT_EQ(ch.longestColumn, 7) << c.what;
  }
}

// A pair of `level` side by side at the bottom left, and moves left
// elsewhere.
BoardModel BottomPair(int level, const model::GameStart& start = {}) {
  std::vector<int> levels = modeltest::Levels({
      "2  2  30 31 32",
      "33 34 35 36 37",
      "38 39 40 41 42",
      "43 44 45 46 47",
      "48 49 50 51 52",
      "53 54 55 56 57",
      ".  .  58 59 60",
  });
  levels[0] = levels[7] = level;
  return BoardModel::Restore(levels, 0, start);
}

TEST(Model, AMilestoneRaisesTheLevelOnTheMoveThatReachesItAfterItsRefill) {
  const std::vector<Cell> chain = {{0, 0}, {1, 0}};
  struct Case {
    int milestones;  // reached before
    int64_t reached;
    int levelAfter;
  } cases[] = {
      {0, 1024, 5},  // 512 + 512 makes 1024: the first milestone
      {1, 0, 4},     // 1024 was reached in an earlier game
  };
  for (const Case& c : cases) {
    BoardModel m = BottomPair(8, {9, 4, c.milestones});  // two 512s
    Changes ch;
    ASSERT_EQ(m.Chain(chain, &ch), Verdict::Ok);
    EXPECT_EQ(ch.milestone, c.reached) << c.milestones;
    EXPECT_EQ(ch.playerLevel, c.levelAfter) << c.milestones;
    EXPECT_EQ(m.PlayerLevel(), c.levelAfter) << c.milestones;
    EXPECT_EQ(m.Milestones(), c.reached ? c.milestones + 1 : c.milestones) << c.milestones;
  }
  // The refill of that move still widens by the old level: both boards
  // draw the same tiles.
  BoardModel reaching = BottomPair(8, {9, 4, 0}), not_ = BottomPair(8, {9, 4, 1});
  ASSERT_EQ(reaching.Chain(chain), Verdict::Ok);
  ASSERT_EQ(not_.Chain(chain), Verdict::Ok);
  EXPECT_EQ(reaching.Grid(), not_.Grid());

  // A merge past two milestones reaches the lowest one missing only.
  BoardModel m = BottomPair(11);
  Changes ch;
  ASSERT_EQ(m.Chain(chain, &ch), Verdict::Ok);
  EXPECT_EQ(ch.headLevel, 12);  // 4096 + 4096: past three milestones
  EXPECT_EQ(ch.milestone, 1024);
  EXPECT_EQ(m.Milestones(), 1);
}

TEST(Model, TheUndoPutsTheBoardBackAndTakesTheScoreBack) {
  // A chain of six 8s up column 0, a hammer blow in column 2; and a chain
  // that leaves no move (the undo still takes it back).
  const BoardModel start = BoardModel::Restore(modeltest::Levels({
                                                   "30 36 41 46 51",
                                                   "2  35 40 45 50",
                                                   "2  34 39 44 49",
                                                   "2  33 38 43 48",
                                                   "2  32 37 42 47",
                                                   "2  31 20 21 22",
                                                   "2  30 23 19 18",
                                               }),
                                               500, {});
  struct Case {
    const char* what;
    bool chain;
  } cases[] = {{"a chain", true}, {"a hammer blow", false}};
  for (const Case& c : cases) {
    BoardModel m = start;
    const std::vector<Cell> chain = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}};
    ASSERT_EQ(c.chain ? m.Chain(chain) : m.Hammer({2, 3}), Verdict::Ok) << c.what;
    EXPECT_NE(m.Grid(), start.Grid()) << c.what;
    Changes ch;
    ASSERT_EQ(m.Undo(&ch), Verdict::Ok) << c.what;
    EXPECT_EQ(m.Grid(), start.Grid()) << c.what;
    EXPECT_EQ(m.Score(), 500) << c.what;
    EXPECT_EQ(ch.undoOfChain, c.chain) << c.what;
    EXPECT_EQ(ch.points, c.chain ? -2 : 0) << c.what;
    EXPECT_FALSE(m.CanUndo()) << c.what;
    EXPECT_NE(m.Stream(), start.Stream()) << c.what << ": the undo does not take back the refill's draws";
    EXPECT_EQ(m.Undo(), Verdict::NothingToUndo) << c.what;
  }

  // The only pair merged: no move is left, and the undo brings it back.
  BoardModel m = BoardModel::Restore(
      modeltest::Levels({"60 61 62 63 64", "50 51 52 53 54", "40 41 42 43 44", "30 31 32 33 34",
                         "20 21 22 23 24", "10 11 12 13 14", "5  5  15 16 17"}),
      0, {});
  const BoardModel before = m;
  const std::vector<Cell> pair = {{0, 0}, {1, 0}};
  ASSERT_EQ(m.Chain(pair), Verdict::Ok);
  ASSERT_TRUE(m.Over());
  EXPECT_EQ(m.Hammer({3, 3}), Verdict::GameOver);
  ASSERT_EQ(m.Undo(), Verdict::Ok);
  EXPECT_EQ(m.Grid(), before.Grid());
}

TEST(Model, TheReviveRescueAndContinueActOnAFinishedBoardOnly) {
  BoardModel playing = ChainBoard();
  for (auto move : {&BoardModel::Revive, &BoardModel::Rescue, &BoardModel::Continue})
    EXPECT_EQ((playing.*move)(nullptr), Verdict::MovesLeft);

  // No two equal tiles touch; two 16s and two 8s lie far apart.
  const BoardModel finished = Board({
      "3  40 41 42 2",
      "43 44 45 46 47",
      "48 49 50 51 52",
      "53 54 55 56 57",
      "58 59 60 61 62",
      "63 20 21 22 23",
      "2  24 25 26 3",
  });
  ASSERT_TRUE(finished.Over());

  BoardModel m = finished;
  Changes ch;
  ASSERT_EQ(m.Revive(&ch), Verdict::Ok);
  EXPECT_FALSE(m.Over()) << "equal tiles touch after the revive";
  EXPECT_EQ(ch.moves.size(), 35u);
  EXPECT_EQ(m.LevelAt({0, 0}), 63) << "the highest tile goes to the bottom left";
  EXPECT_EQ(CountOfLevels(m), CountOfLevels(finished)) << "the revive removes nothing";

  for (auto move : {&BoardModel::Rescue, &BoardModel::Continue}) {
    BoardModel r = finished;
    ASSERT_EQ((r.*move)(&ch), Verdict::Ok);
    std::set<int> cleared;
    for (const rules::CellLevel& c : ch.removed) cleared.insert(c.cell.x * 7 + c.cell.y);
    EXPECT_EQ(cleared.size(), 8u) << "eight different tiles";
    int fresh = 0;
    for (const model::Drop& d : ch.drops) fresh += d.fromRow < 0;
    EXPECT_EQ(fresh, 8);
    EXPECT_EQ(std::count(r.Grid().levels.begin(), r.Grid().levels.end(), -1), 0) << "the board is full again";
  }
  EXPECT_EQ(m.Counts()[model::MoveKind::Revive], 1);
}

TEST(Model, AKeptBoardKeepsItsTilesAndFillsItsHolesNearItsHighest) {
  std::vector<int> levels = modeltest::Levels({
      "1 2 3 4 5",
      "1 2 3 4 5",
      "1 2 3 4 5",
      "1 2 3 4 5",
      "1 2 3 4 5",
      "1 2 3 4 5",
      "1 2 3 4 5",
  });
  levels[3] = levels[17] = levels[34] = -1;
  Changes filled;
  const BoardModel m = BoardModel::Restore(levels, 1234, {5, 0, 0}, &filled);
  EXPECT_EQ(m.Score(), 1234);
  EXPECT_EQ(filled.kind, Changes::Kind::Restore);
  EXPECT_EQ(filled.drops.size(), 35u);
  for (int i = 0; i < model::kCells; ++i) {
    const int level = m.Grid().levels[static_cast<size_t>(i)];
    if (levels[static_cast<size_t>(i)] >= 0) {
      EXPECT_EQ(level, levels[static_cast<size_t>(i)]) << "cell " << i;
    } else {
      // The highest level is 5: holes take 4, 5 or 6 (and 6 widens no more).
      EXPECT_GE(level, 4) << "cell " << i;
      EXPECT_LE(level, 6) << "cell " << i;
    }
  }
  // A kept list of another length: every cell is a hole.
  const BoardModel empty = BoardModel::Restore({3, 3}, 0, {5, 0, 0});
  EXPECT_EQ(std::count(empty.Grid().levels.begin(), empty.Grid().levels.end(), -1), 0);
}

TEST(Model, TheStreamDrawsBelowItsBoundFromEveryValue) {
  model::RandomStream s(7);
  for (uint32_t n : {1u, 2u, 3u, 7u, 100u, 0x80000001u}) {
    std::set<uint32_t> seen;
    for (int i = 0; i < 2000; ++i) {
      const uint32_t v = s.Below(n);
      ASSERT_LT(v, n);
      if (n <= 100) seen.insert(v);
    }
    if (n <= 100) {
      EXPECT_EQ(seen.size(), n) << n;
    }
  }
  EXPECT_EQ(s.Below(0), 0u);
  EXPECT_NE(model::RandomStream(1).Next(), model::RandomStream(2).Next());
}

}  // namespace
