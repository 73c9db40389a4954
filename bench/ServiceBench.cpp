// What the leaderboard service spends on an upload's replay: the body read
// as JSON, the replay read from its text, checked to be the player's, and
// played again to its score (ReplayCheck).
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "board/model/BoardModel.h"
#include "board/model/Replay.h"
#include "server/ReplayCheck.h"
#include "server/Service.h"
#include "sim/Simulation.h"

namespace {

// Reads `body` as the service reads an upload and checks its replay, once
// an iteration; every check must pass.
void CheckUploads(benchmark::State& state, const std::string& player, const std::string& body, size_t moves) {
  for (auto _ : state) {
    const nlohmann::json upload = nlohmann::json::parse(body);
    const leaderboard::ReplayCheck check =
        leaderboard::CheckReplay(upload["replay"].get_ref<const std::string&>(), player, upload["score"].get<int64_t>());
    if (!check.Ok()) {
      std::fprintf(stderr, "ServiceBench: %s\n", check.message.c_str());
      std::exit(1);
    }
    benchmark::DoNotOptimize(check.replayedScore);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(moves));
  state.counters["bytes"] = static_cast<double>(body.size());
  state.counters["moves"] = static_cast<double>(moves);
}

// An upload of a player's game of 2,000 moves (the simulator's greedy
// player with rescues enough, on the player's seed of game 1, cut there).
void BM_UploadReplayCheck2000Moves(benchmark::State& state) {
  const std::string player = "0f0f0f0f-1111-4222-8333-444444444444";
  sim::Options options;
  options.budget.rescues = 100;
  model::Replay game;
  sim::PlayGame(model::PlayerGameSeed(player, 1), options, &game);
  game.start.player = player;
  game.start.game = 1;
  if (game.moves.size() < 2000) {
    std::fprintf(stderr, "ServiceBench: the game has only %zu moves\n", game.moves.size());
    std::exit(1);
  }
  game.moves.resize(2000);
  const int64_t score = model::VerifyReplay(game).board.Score();
  CheckUploads(state, player, nlohmann::json{{"name", "Ann"}, {"score", score}, {"replay", game.ToText()}}.dump(),
               game.moves.size());
}
BENCHMARK(BM_UploadReplayCheck2000Moves)->Unit(benchmark::kMillisecond);

// The most work one upload can ask for: a body as large as the service
// takes, of the shortest legal moves there are (one two-tile chain and its
// undo, again and again).
void BM_UploadReplayCheckLargestBody(benchmark::State& state) {
  const std::string player = "0f0f0f0f-1111-4222-8333-444444444444";
  model::Replay game;
  game.start = model::GameStart(model::PlayerGameSeed(player, 1), 0, 0, model::Opening::Refill, player, 1);
  const model::BoardModel board = model::BoardModel::NewGame(game.start);
  std::array<model::Cell, 2> pair{};
  bool found = false;
  for (int a = 0; a < model::kCells && !found; ++a)
    for (int b = 0; b < model::kCells && !found; ++b) {
      pair = {model::Cell{a / model::kRows, a % model::kRows}, model::Cell{b / model::kRows, b % model::kRows}};
      found = board.CheckChain(pair) == model::Verdict::Ok;
    }
  // Each pair of moves is "cXXYY@0 u@0 " and a line's break: 12.75 bytes.
  const size_t pairs = (leaderboard::kMaxUploadBytes - 300) * 4 / 51;
  for (size_t i = 0; i < pairs; ++i) {
    game.Add(model::MoveKind::Chain, pair, 0);
    game.Add(model::MoveKind::Undo, {}, 0);
  }
  const std::string body = nlohmann::json{{"name", "Ann"}, {"score", 0}, {"replay", game.ToText()}}.dump();
  if (body.size() > leaderboard::kMaxUploadBytes) {
    std::fprintf(stderr, "ServiceBench: the body is %zu bytes\n", body.size());
    std::exit(1);
  }
  CheckUploads(state, player, body, game.moves.size());
}
BENCHMARK(BM_UploadReplayCheckLargestBody)->Unit(benchmark::kMillisecond);

}  // namespace
