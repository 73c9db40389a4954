// Costs of the preference store's file: reading it at start-up and making
// its text for a save, for stores of many keys.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/PreferenceStore.h"

namespace {

// A store of `n` keys: a third of each type, as a long-played game grows
// them (one key per cooldown, per claimed day, per milestone...).
void Fill(engine::PreferenceStore& s, int64_t n) {
  for (int64_t i = 0; i < n; ++i) {
    const std::string key = "Key_" + std::to_string(i * 7919 % n);
    if (i % 3 == 0)
      s.SetInt(key, static_cast<int>(i));
    else if (i % 3 == 1)
      s.SetFloat(key, static_cast<float>(i) * 0.5f);
    else
      s.SetString(key, "value " + std::to_string(i));
  }
}

void BM_StoreParse(benchmark::State& state) {
  engine::PreferenceStore s;
  Fill(s, state.range(0));
  const std::string text = s.Serialize();
  for (auto _ : state) benchmark::DoNotOptimize(engine::PreferenceStore::Parse(text));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoreParse)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_StoreSerialize(benchmark::State& state) {
  engine::PreferenceStore s;
  Fill(s, state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(s.Serialize());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StoreSerialize)->Arg(20000)->Arg(50000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
