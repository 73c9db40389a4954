// Costs of the board's hot paths on the real game in the headless backend:
// one move, one frame of 35 moving tiles, one frame drawn offscreen.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "bench/BenchSupport.h"
#include "board/Game.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "platform/Platform.h"

namespace {

// The whole game, as the program builds it, on a headless platform with its
// data in a temporary folder, on the game screen of a player past the
// tutorial: the app opens on the home menu and its play button is pressed,
// so the board exists (it is made when the game screen first shows).
struct HeadlessGame {
  std::unique_ptr<platform::Platform> platform;
  std::unique_ptr<engine::Runtime> runtime;
  Game* game = nullptr;

  explicit HeadlessGame(bool draw) {
    platform::PlatformOptions o;
    o.dataDir = bench::RunFolder();
    o.drawEveryFrame = draw;
    o.deterministicClock = true;
    std::string err;
    platform = platform::CreateHeadlessPlatform(o, &err);
    engine::Entropy::SetFixedSeed(1);
    engine::Resources::Get().SetPlatform(platform.get());
    engine::Prefs().Open(platform.get(), o.dataDir + "/bench-prefs.json");
    bench::PastTheTutorial();
    runtime = std::make_unique<engine::Runtime>(platform.get());
    game = bench::OpenGameScreen(*runtime, 120);  // the screen comes in, the board settles
  }

  // Puts a chain of six level-2 tiles up column 0 and the bottom of column 1.
  void SetChain() {
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y) game->SetCell(x, y, (x == 0 && y < 6) ? 2 : 4 + (x + y) % 5);
    game->holdTouchTim = 0;
    game->StartTouch(game->CellCenter(0, 0));
    for (int y = 1; y < 6; ++y) game->HoldTouch(game->CellCenter(0, y));
  }
};

void BM_FullMove(benchmark::State& state) {
  HeadlessGame g(false);
  for (auto _ : state) {
    state.PauseTiming();
    // Let the last move settle so its tiles are back in the pool, as in play.
    for (int i = 0; i < 90; ++i) g.runtime->RunFrame();
    g.SetChain();
    state.ResumeTiming();
    // Release: merge, refill, highest-block record.
    g.game->EndTouch(g.game->CellCenter(0, 5));
    benchmark::DoNotOptimize(g.game->holdTouchTim);
  }
}
BENCHMARK(BM_FullMove);

void BM_StepWith35MovingTiles(benchmark::State& state) {
  HeadlessGame g(false);
  auto& clock = g.runtime->GetScene().Clock();
  clock.deltaTime = 1.f / 60;
  for (auto _ : state) {
    state.PauseTiming();
    // Every tile starts two rows above its cell and falls.
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y)
        if (Dot* d = g.game->dots[x][y]) {
          d->SetPosition(g.game->CellCenter(x, y + 2));
          d->UpdatePos(0, nullptr, false);
        }
    g.game->holdTouchTim = 0;
    state.ResumeTiming();
    g.game->Step();
  }
}
BENCHMARK(BM_StepWith35MovingTiles);

void BM_HeadlessFrameDrawn540x960(benchmark::State& state) {
  HeadlessGame g(true);
  for (auto _ : state) g.runtime->RunFrame();
}
BENCHMARK(BM_HeadlessFrameDrawn540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
