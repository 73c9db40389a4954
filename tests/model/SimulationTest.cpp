// The simulator's policies and runs: the greedy chain, the random chain,
// the power-ups a simulated player uses, and runs that do not depend on
// their threads.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <vector>

#include "sim/Policy.h"
#include "sim/Simulation.h"
#include "tests/model/ModelFixture.h"

namespace {

using model::Cell;
using modeltest::Board;

std::vector<Cell> CellsOf(const sim::Chain& c) { return {c.Cells().begin(), c.Cells().end()}; }

TEST(Simulation, GreedyTakesTheChainThatScoresMostTheFirstInCellOrderAmongEquals) {
  struct Case {
    const char* what;
    model::BoardModel board;
    std::vector<Cell> chain;
  } cases[] = {
      // Two pairs of 64s score 2 each: the one in the lower cells.
      {"the first of two that score alike",
       Board({"10 11 12 13 14", "15 16 17 18 19", "20 21 22 23 24", "25 26 27 28 29", "30 31 32 33 34",
              "40 41 42 5  5 ", "5  5  43 44 45"}),
       {{0, 0}, {1, 0}}},
      // Three 512s up column 2 and a 1024 above: the whole climb scores
      // most; 512 + 512 + 512 from the top down scores as much, later.
      {"the climb to the highest tile",
       Board({"10 11 12 13 14", "15 16 17 18 19", "20 21 9  23 24", "25 26 8  28 29", "30 31 8  33 34",
              "40 41 8  42 43", "44 45 46 47 48"}),
       {{2, 1}, {2, 2}, {2, 3}, {2, 4}}},
      // Nine 64s in a snake: every tile more scores more, but the best
      // uses eight of them, no more.
      {"no more than eight tiles",
       Board({"30 31 32 33 34", "35 36 37 38 39", "40 41 42 43 44", "45 46 47 48 49", "50 51 52 53 54",
              "5  5  5  5  20", "5  5  5  5  5 "}),
       {}},
  };
  for (Case& c : cases) {
    sim::Chain chain;
    ASSERT_TRUE(sim::GreedyChain(c.board, chain)) << c.what;
    if (!c.chain.empty()) {
      EXPECT_EQ(CellsOf(chain), c.chain) << c.what;
    } else {
      EXPECT_EQ(chain.size, 8) << c.what;
    }
    EXPECT_EQ(c.board.CheckChain(chain.Cells()), model::Verdict::Ok) << c.what;
  }
  // A board without a move has no chain.
  sim::Chain none;
  EXPECT_FALSE(sim::GreedyChain(Board({"10 11 12 13 14", "15 16 17 18 19", "20 21 22 23 24", "25 26 27 28 29",
                                       "30 31 32 33 34", "40 41 42 43 44", "45 46 47 48 49"}),
                                none));
}

TEST(Simulation, TheRandomChainIsAnyLegalChainAsLikelyAsAnother) {
  // A pair of 4s and a 8 above the second: the chains are the pair both
  // ways and the pair with the 8 (a 4 then the 8 would break the link rule).
  const model::BoardModel board = Board({"10 11 12 13 14", "15 16 17 18 19", "20 21 22 23 24", "25 26 27 28 29",
                                         "30 31 32 33 34", "40 2  41 42 43", "1  1  44 45 46"});
  EXPECT_EQ(sim::CountChains(board), 3u);
  model::RandomStream draws(5);
  std::map<std::vector<std::pair<int, int>>, int> seen;
  for (int i = 0; i < 3000; ++i) {
    sim::Chain chain;
    ASSERT_TRUE(sim::RandomChain(board, draws, chain));
    ASSERT_EQ(board.CheckChain(chain.Cells()), model::Verdict::Ok);
    std::vector<std::pair<int, int>> cells;
    for (const Cell c : chain.Cells()) cells.emplace_back(c.x, c.y);
    ++seen[cells];
  }
  ASSERT_EQ(seen.size(), 3u);
  for (const auto& [cells, n] : seen) EXPECT_GT(n, 850) << "each of three about a third of the time";
}

TEST(Simulation, AGameUsesItsPowerUpsAndARunIsTheSameOnAnyNumberOfThreads) {
  sim::Options options;
  options.budget = {2, 1, 3, 1, 2};  // undos, revives, rescues, continues, hammers
  const std::vector<sim::GameResult> one = sim::PlayGames(11, 12, 1, options);
  const std::vector<sim::GameResult> four = sim::PlayGames(11, 12, 4, options);
  ASSERT_EQ(one.size(), 12u);
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].seed, four[i].seed);
    EXPECT_EQ(one[i].score, four[i].score) << "game " << i;
    EXPECT_EQ(one[i].counts, four[i].counts) << "game " << i;
    // Every power-up a finished board allows is used before the game ends.
    EXPECT_EQ(one[i].counts[model::MoveKind::Revive], 1) << "game " << i;
    EXPECT_EQ(one[i].counts[model::MoveKind::Rescue], 3) << "game " << i;
    EXPECT_EQ(one[i].counts[model::MoveKind::Continue], 1) << "game " << i;
    EXPECT_LE(one[i].counts[model::MoveKind::Undo], 2) << "game " << i;
    EXPECT_LE(one[i].counts[model::MoveKind::Hammer], 2) << "game " << i;
    EXPECT_GT(one[i].highest, 0) << "game " << i;
  }
  std::ostringstream csv;
  sim::WriteCsv(csv, one);
  const std::string text = csv.str();
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13) << "a header and a line a game";
  EXPECT_EQ(text.substr(0, text.find('\n')),
            "game,seed,score,moves,chains,highest,level,undos,revives,rescues,continues,hammers,cut_off");
}

}  // namespace
