/*
 * Plays whole games on the board model with a chain policy and a budget of power-ups, then turns
 * the results into a text summary or CSV. `PlayGames` spreads the games over threads; each one
 * gets its seed from `GameSeed` and runs in `PlayGame`, which loops until the move limit or until
 * the board is over with no power-up left to use. The threads share only the counter that hands
 * out game numbers, the options they read and the result vector, where each game has its own slot.
 */
#include "sim/Simulation.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <map>
#include <thread>

#include "sim/Policy.h"

namespace sim {

namespace {

using model::BoardModel;
using model::MoveKind;

// Every recorded move gets this same time, so a replay does not depend on how fast the simulator
// ran.
constexpr uint32_t kMillisAMove = 1000;

// The lowest tile with no equal neighbour, first in cell order; false when
// every tile has one.
bool LoneLowestTile(const BoardModel& board, model::Cell& cell) {
  const rules::LevelGrid& grid = board.Grid();
  int best = -1;
  for (int x = 0; x < model::kColumns; ++x)
    for (int y = 0; y < model::kRows; ++y) {
      const int level = grid.At(x, y);
      // Only a strictly lower tile replaces the one kept, so the first in cell order wins among
      // equals. `cell` is read only after `best` shows that it has been filled.
      if (level == rules::LevelGrid::kEmpty || (best >= 0 && level >= grid.At(cell.x, cell.y))) continue;
      bool lone = true;
      for (int k = 0; k < 6 && lone; ++k) {
        int nx, ny;
        if (rules::Neighbour(model::kColumns, model::kRows, x, y, k, nx, ny) && grid.At(nx, ny) == level) lone = false;
      }
      if (!lone) continue;
      cell = {x, y};
      best = level;
    }
  return best >= 0;
}

// Takes its own copy, so sorting leaves the caller's order alone. The index is rounded down and no
// values are blended: of 10 values, p = 25 gives 9 * 25 / 100 = 2, the third smallest, and p = 50
// gives the fifth. 0 and 100 are the minimum and maximum.
int64_t Percentile(std::vector<int64_t> values, int p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t i = (values.size() - 1) * static_cast<size_t>(p) / 100;
  return values[i];
}

std::string Row(const char* name, const std::vector<int64_t>& values) {
  int64_t total = 0;
  for (int64_t v : values) total += v;
  // An integer mean, its fraction dropped; an empty list gives 0 instead of a division by zero.
  const int64_t mean = values.empty() ? 0 : total / static_cast<int64_t>(values.size());
  char line[256];
  std::snprintf(line, sizeof line, "%-9s %10lld %10lld %10lld %10lld %10lld %10lld %10lld %10lld\n", name,
                static_cast<long long>(Percentile(values, 0)), static_cast<long long>(Percentile(values, 10)),
                static_cast<long long>(Percentile(values, 25)), static_cast<long long>(Percentile(values, 50)),
                static_cast<long long>(Percentile(values, 75)), static_cast<long long>(Percentile(values, 90)),
                static_cast<long long>(Percentile(values, 100)), static_cast<long long>(mean));
  return line;
}

}  // namespace

const char* NameOf(Policy policy) { return policy == Policy::Greedy ? "greedy" : "random"; }

// The run's seed is mixed before the index is added. With a plain sum, run 1's game 1 and run 2's
// game 0 would both mix 2 and be the same game.
uint64_t GameSeed(uint64_t runSeed, uint64_t index) { return model::MixSeed(model::MixSeed(runSeed) + index); }

GameResult PlayGame(uint64_t seed, const Options& options, model::Replay* record) {
  BoardModel board = BoardModel::NewGame({seed, options.playerLevel, options.milestones, options.opening});
  if (record) *record = model::Replay{board.Start(), {}, {}};
  // The random policy draws from a stream of its own, seeded from the game's seed through a
  // constant so that it does not start from the seed the board was given.
  model::RandomStream draws(model::MixSeed(seed ^ 0x706F6C696379ULL));
  Budget left = options.budget;
  GameResult result;
  result.seed = seed;
  result.highest = board.HighestValue();
  // A move is recorded only once the board has accepted it, which keeps the replay in step with
  // the game.
  const auto play = [&](MoveKind kind, std::span<const model::Cell> cells) {
    if (board.Play(kind, cells) != model::Verdict::Ok) return false;
    if (record) record->Add(kind, cells, kMillisAMove);
    return true;
  };
  // The highest tile only falls when tiles are removed: it is looked at
  // before each removal and at the end.
  const auto noteHighest = [&] { result.highest = std::max(result.highest, board.HighestValue()); };
  while (board.Counts().Total() < options.maxMoves) {
    // A finished board is reopened by the first power-up still in the budget, in the order undo,
    // revive, rescue, continue. An undo the board cannot make is passed over unspent. The others
    // are paid for before they are played, so even a refused one brings the loop nearer its end.
    if (board.Over()) {
      noteHighest();
      if (left.undos > 0 && board.CanUndo()) {
        --left.undos;
        play(MoveKind::Undo, {});
      } else if (left.revives > 0) {
        --left.revives;
        play(MoveKind::Revive, {});
      } else if (left.rescues > 0) {
        --left.rescues;
        play(MoveKind::Rescue, {});
      } else if (left.continues > 0) {
        --left.continues;
        play(MoveKind::Continue, {});
      } else {
        break;
      }
      continue;
    }
    model::Cell lone;
    // A hammer is spent before the board is over, when at most one equal pair is left and some
    // tile has no equal neighbour. `lone` is set only if the last test succeeds.
    if (left.hammers > 0 && EqualPairs(board) <= 1 && LoneLowestTile(board, lone)) {
      --left.hammers;
      noteHighest();
      play(MoveKind::Hammer, std::span<const model::Cell>(&lone, 1));
      continue;
    }
    Chain chain;
    const bool found = options.policy == Policy::Greedy ? GreedyChain(board, chain) : RandomChain(board, draws, chain);
    if (!found || !play(MoveKind::Chain, chain.Cells())) break;  // not over, so neither happens
  }
  noteHighest();
  // Judged by the move total alone, so a game that ends exactly on its last allowed move counts as
  // cut off too.
  result.cutOff = board.Counts().Total() >= options.maxMoves;
  result.score = board.Score();
  result.moves = board.Counts().Total();
  result.playerLevel = board.PlayerLevel();
  result.counts = board.Counts();
  return result;
}

std::vector<GameResult> PlayGames(uint64_t runSeed, int64_t games, int threads, const Options& options) {
  std::vector<GameResult> results(static_cast<size_t>(std::max<int64_t>(games, 0)));
  std::atomic<int64_t> next{0};
  const auto work = [&] {
    // `fetch_add` gives each index to one thread only, so the slots need no lock, and the results
    // stand in game order whichever thread finishes first.
    for (int64_t i; (i = next.fetch_add(1)) < games;)
      results[static_cast<size_t>(i)] = PlayGame(GameSeed(runSeed, static_cast<uint64_t>(i)), options);
  };
  std::vector<std::thread> pool;
  // Counting starts at 1 because the calling thread works too: 4 threads means 3 in the pool, and
  // 1 or less means none.
  for (int t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return results;
}

std::string Summary(const std::vector<GameResult>& results, const Options& options) {
  const Budget& b = options.budget;
  char head[512];
  std::snprintf(head, sizeof head,
                "%zu games, policy %s, deal %s, player level %d, milestones %d; a game's power-ups: "
                "%d undos, %d revives, %d rescues, %d continues, %d hammers\n",
                results.size(), NameOf(options.policy), options.opening == model::Opening::Mix ? "mix" : "refill",
                options.playerLevel, options.milestones, b.undos, b.revives,
                b.rescues, b.continues, b.hammers);
  std::string s = head;
  std::vector<int64_t> scores, moves, chains, levels;
  // An ordered map, so the table below runs from the lowest tile to the highest. Each game counts
  // once, under its highest tile.
  std::map<int64_t, int64_t> highest;
  int64_t cutOff = 0;
  for (const GameResult& r : results) {
    scores.push_back(r.score);
    moves.push_back(r.moves);
    chains.push_back(r.counts[MoveKind::Chain]);
    levels.push_back(r.playerLevel);
    ++highest[r.highest];
    if (r.cutOff) ++cutOff;
  }
  s += "\n                 min        p10        p25     median        p75        p90        max       mean\n";
  s += Row("score", scores);
  s += Row("moves", moves);
  s += Row("chains", chains);
  s += Row("level", levels);
  s += "\nhighest tile      games   share\n";
  for (const auto& [value, n] : highest) {
    char line[128];
    std::snprintf(line, sizeof line, "%12lld %10lld  %5.1f %%\n", static_cast<long long>(value),
                  static_cast<long long>(n), results.empty() ? 0.0 : 100.0 * static_cast<double>(n) / static_cast<double>(results.size()));
    s += line;
  }
  s += "\npower-up uses   games using it   a game (mean)   most in one game\n";
  static constexpr struct {
    MoveKind kind;
    const char* name;
  } kUses[] = {{MoveKind::Undo, "undo"},
               {MoveKind::Revive, "revive"},
               {MoveKind::Rescue, "rescue"},
               {MoveKind::Continue, "continue"},
               {MoveKind::Hammer, "hammer"}};
  for (const auto& use : kUses) {
    int64_t using_ = 0, total = 0, most = 0;
    for (const GameResult& r : results) {
      const int64_t n = r.counts[use.kind];
      if (n > 0) ++using_;
      total += n;
      most = std::max(most, n);
    }
    char line[160];
    // With no games the divisor is 1, so the shares and means print as 0. Otherwise 3 games out of
    // 12 using undo, 6 times in all, print 25.0 % and a mean of 0.50.
    const double games = results.empty() ? 1.0 : static_cast<double>(results.size());
    std::snprintf(line, sizeof line, "%-10s %12lld %5.1f %%   %13.2f   %16lld\n", use.name,
                  static_cast<long long>(using_), 100.0 * static_cast<double>(using_) / games,
                  static_cast<double>(total) / games, static_cast<long long>(most));
    s += line;
  }
  if (cutOff > 0) s += "\n" + std::to_string(cutOff) + " games were cut off at " + std::to_string(options.maxMoves) + " moves\n";
  return s;
}

void WriteCsv(std::ostream& out, const std::vector<GameResult>& results) {
  out << "game,seed,score,moves,chains,highest,level,undos,revives,rescues,continues,hammers,cut_off\n";
  for (size_t i = 0; i < results.size(); ++i) {
    const GameResult& r = results[i];
    // The fields must keep the order of the heading line above. For results from `PlayGames`, the
    // row number is the index that went into the game's seed.
    out << i << ',' << r.seed << ',' << r.score << ',' << r.moves << ',' << r.counts[MoveKind::Chain] << ','
        << r.highest << ',' << r.playerLevel << ',' << r.counts[MoveKind::Undo] << ',' << r.counts[MoveKind::Revive]
        << ',' << r.counts[MoveKind::Rescue] << ',' << r.counts[MoveKind::Continue] << ','
        << r.counts[MoveKind::Hammer] << ',' << (r.cutOff ? 1 : 0) << '\n';
  }
}

}  // namespace sim
