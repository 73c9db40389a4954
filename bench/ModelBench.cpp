// Costs of the board's pure model: one move, a long replay verified from
// its text, and a whole simulated game.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "board/model/BoardModel.h"
#include "board/model/Replay.h"
#include "sim/Simulation.h"

namespace {

// A greedy game of the simulator, recorded.
model::Replay GreedyGame(uint64_t seed, const sim::Options& options = {}) {
  model::Replay replay;
  sim::PlayGame(seed, options, &replay);
  return replay;
}

// One move of a whole game after another (a greedy game's chains, its
// revive, the refills they make), the game starting again after its last.
void BM_ModelMove(benchmark::State& state) {
  const model::Replay game = GreedyGame(sim::GameSeed(1, 0));
  const model::BoardModel start = model::BoardModel::NewGame(game.start);
  model::BoardModel board = start;
  size_t next = 0;
  for (auto _ : state) {
    if (next == game.moves.size()) {
      board = start;
      next = 0;
    }
    const model::ReplayMove& move = game.moves[next++];
    if (board.Play(move.kind, game.CellsOf(move)) != model::Verdict::Ok) {
      std::fprintf(stderr, "ModelBench: a recorded move was refused\n");
      std::exit(1);
    }
    benchmark::DoNotOptimize(board.Score());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ModelMove);

// A replay of 2,000 moves (a greedy game with rescues enough, cut there)
// read from its text and played again.
void BM_VerifyReplay2000Moves(benchmark::State& state) {
  sim::Options options;
  options.budget.rescues = 100;
  model::Replay game = GreedyGame(sim::GameSeed(1, 0), options);
  if (game.moves.size() < 2000) {
    std::fprintf(stderr, "ModelBench: the game has only %zu moves\n", game.moves.size());
    std::exit(1);
  }
  game.moves.resize(2000);
  const std::string text = game.ToText();
  for (auto _ : state) {
    const std::optional<model::Replay> replay = model::ParseReplay(text);
    const model::Verification v = model::VerifyReplay(*replay);
    if (!v.Legal()) std::exit(1);
    benchmark::DoNotOptimize(v.board.Score());
  }
  state.SetItemsProcessed(state.iterations() * 2000);
  state.counters["bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_VerifyReplay2000Moves)->Unit(benchmark::kMillisecond);

// A whole game of the simulator's greedy player, a different seed each
// time: without power-ups (/0) and with one revive (/1), which makes the
// game about twice as long.
void BM_SimulatedGame(benchmark::State& state) {
  sim::Options options;
  options.budget.revives = static_cast<int>(state.range(0));
  uint64_t i = 0;
  int64_t moves = 0;
  for (auto _ : state) {
    const sim::GameResult r = sim::PlayGame(sim::GameSeed(1, i++ % 1000), options);
    moves += r.moves;
    benchmark::DoNotOptimize(r.score);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["moves"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SimulatedGame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
