// Many sound effects in one frame: every button's press starts one, and a
// script may press thousands at one moment. Each effect is a carrier object
// with its components; they are made on one frame and end together on the
// next, so that frame's cost should grow with their number and no faster.
#include <benchmark/benchmark.h>

#include "app/audio/AudioSystem.h"
#include "engine/Scene.h"

namespace {

void BM_EffectsEndingInOneFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    {
      engine::Scene scene(nullptr);
      AudioSystem::Init();
      // A clip the scene does not have: its carrier ends on its first frame.
      for (int i = 0; i < n; ++i) AudioSystem::playEffect("click");
      state.ResumeTiming();
      scene.Tick(1.f / 60.f, {});
      state.PauseTiming();
      if (!AudioSystem::sfxs.empty()) state.SkipWithError("the carriers did not end");
    }
    state.ResumeTiming();
  }
  state.SetComplexityN(n);
}
BENCHMARK(BM_EffectsEndingInOneFrame)->Arg(1000)->Arg(4000)->Arg(16000)->Arg(64000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace
