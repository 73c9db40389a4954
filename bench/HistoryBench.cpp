// Costs of the history of finished games with its 500 games kept: the end
// of a game (its entry, the store's copy and the file's text made) and the
// reading of the file at start-up.
#include <benchmark/benchmark.h>

#include <string>

#include "app/store/GameHistory.h"
#include "engine/PreferenceStore.h"

namespace {

// A history of 500 finished games, in memory (no file behind the store).
GameHistory& Full() {
  engine::Prefs().Reset();
  GameHistory& h = GameHistory::Get();
  h.Clear();
  for (int i = 0; i < 500; ++i) {
    h.StartGame();
    h.Tally().moves = 300;
    h.Tally().highestTile = 1024;
    h.Finish(10000 + i, 600, 512);
  }
  return h;
}

void BM_HistoryGameEnd(benchmark::State& state) {
  GameHistory& h = Full();
  for (auto _ : state) {
    h.StartGame();
    h.Tally().moves = 250;
    benchmark::DoNotOptimize(h.Finish(12345, 540, 2048));
    benchmark::DoNotOptimize(h.FileText());
  }
  h.Clear();
}
BENCHMARK(BM_HistoryGameEnd)->Unit(benchmark::kMicrosecond);

void BM_HistoryRead500(benchmark::State& state) {
  GameHistory& h = Full();
  const std::string text = h.FileText();
  for (auto _ : state) benchmark::DoNotOptimize(GameHistory::ParseFile(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  h.Clear();
}
BENCHMARK(BM_HistoryRead500)->Unit(benchmark::kMillisecond);

}  // namespace
