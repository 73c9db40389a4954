// The engine's frame on a real screen: the game screen with a full board,
// as the program builds it, run by Runtime::RunFrame (the scene's update,
// the walk that records the frame's drawing, the comparison with the last
// frame) on a backend that keeps its last frame, as the browser's does.
// The backend only takes the draw calls, so the figures are the engine's
// and the game's own work, which the desktop and the web build share.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/StartupHooks.h"
#include "app/store/AppSettings.h"
#include "app/store/GameUser.h"
#include "bench/BenchSupport.h"
#include "board/BoardEffects.h"
#include "board/Game.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"
#include "platform/common/NativePlatform.h"
#include "scene/SceneBuilder.h"

namespace {

// A phone-sized backend that keeps its last frame and takes the draw calls
// without drawing them; text is measured by the headless backend's fonts,
// so labels lay out as in play. Its clock moves 1/60 s a frame.
class KeptFramePlatform final : public platform::NativePlatform {
 public:
  KeptFramePlatform(const platform::PlatformOptions& o, std::unique_ptr<platform::Platform> fonts)
      : NativePlatform(o), fonts_(std::move(fonts)) {}
  bool Init(std::string* error) { return PrepareDataDir(error); }
  const char* Name() const override { return "bench"; }
  void PollEvents(std::vector<platform::InputEvent>& out) override {
    out.insert(out.end(), queued_.begin(), queued_.end());
    queued_.clear();
  }
  void InjectEvent(const platform::InputEvent& e) override { queued_.push_back(e); }
  double RealTimeSeconds() const override { return static_cast<double>(frames_) / 60.0; }
  int64_t LocalClockTicks() const override { return 639000000000000000 + frames_ * 10000000 / 60; }
  void FinishFrame() override { ++frames_; }
  void SetTargetFrameRate(int) override {}
  void SetMultiTouch(bool) override {}

  platform::ScreenMetrics Screen() const override { return {1082, 2202, 420}; }
  bool WantsDrawing() const override { return true; }
  bool KeepsLastFrame() const override { return true; }
  void RegisterSprite(const std::string&, const std::string&) override {}
  void BeginDraw(const platform::RGBA&) override { ++drawnFrames; }
  void DrawSprite(const platform::SpriteDraw&) override { ++calls; }
  void DrawText(const platform::TextDraw&) override { ++calls; }
  void DrawRect(const platform::RectDraw&) override { ++calls; }
  void SetClip(float, float, float, float) override { ++calls; }
  platform::TextMetrics MeasureText(const std::string& utf8, float pixelSize, bool bold) override {
    return fonts_->MeasureText(utf8, pixelSize, bold);
  }
  bool FontHasGlyph(const std::string& font, char32_t c) override { return fonts_->FontHasGlyph(font, c); }
  std::string FormatInteger(const std::string& locale, int64_t value) const override {
    return fonts_->FormatInteger(locale, value);
  }
  bool SaveScreenshot(const std::string&, std::string* error) override {
    if (error) *error = "no picture";
    return false;
  }

  bool AudioAvailable() const override { return false; }
  void RegisterClip(const platform::SoundClipData&) override {}
  platform::VoiceId PlayClip(const std::string&, float, bool) override { return 0; }
  void StopVoice(platform::VoiceId) override {}
  void PauseVoice(platform::VoiceId, bool) override {}
  void SetVoiceVolume(platform::VoiceId, float) override {}
  bool VoicePlaying(platform::VoiceId) const override { return false; }

  int64_t drawnFrames = 0, calls = 0;

 private:
  std::unique_ptr<platform::Platform> fonts_;
  std::vector<platform::InputEvent> queued_;
  int64_t frames_ = 0;
};

// The program's scene on the game screen of a player past the tutorial who
// accepted the consent form, with the build's ads, the board dealt and
// settled.
struct GameScreen {
  std::unique_ptr<KeptFramePlatform> platform;
  std::unique_ptr<engine::Runtime> runtime;
  Game* game = nullptr;

  GameScreen() {
    platform::PlatformOptions o;
    o.dataDir = bench::RunFolder();
    o.deterministicClock = true;
    std::string err;
    auto fonts = platform::CreateHeadlessPlatform(o, &err);
    platform = std::make_unique<KeptFramePlatform>(o, std::move(fonts));
    platform->Init(&err);
    platform->WriteFileAtomic(o.dataDir + "/consent.json",
                              "{\"answer\":\"accepted\",\"personalisedAds\":true,\"analytics\":true}", &err);
    engine::Entropy::SetFixedSeed(1);
    engine::Random::InitState(1);
    engine::Resources::Get().SetPlatform(platform.get());
    engine::Prefs().Open(platform.get(), o.dataDir + "/bench-prefs.json");
    bench::PastTheTutorial();
    runtime = std::make_unique<engine::Runtime>(platform.get());
    game = bench::OpenGameScreen(*runtime, 180);  // the screen comes in, the board is dealt and the ads load
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime->RunFrame();
  }

  // The board cell's centre in window pixels.
  engine::Vec2 CellOnScreen(int x, int y) const {
    return runtime->GetScene().GetView().WorldToScreen(game->BoardToWorld(game->CellCenter(x, y)));
  }

  void Touch(platform::PointerPhase phase, engine::Vec2 at) {
    platform::InputEvent e;
    e.source = platform::PointerSource::Touch;
    e.phase = phase;
    e.fingerId = 1;
    e.x = at.x;
    e.y = at.y;
    platform->InjectEvent(e);
  }

  // The longest chain of equal tiles from any cell, walking to an unused
  // equal neighbour while there is one (as the web build's measurement
  // plays).
  std::vector<std::pair<int, int>> LongestChain() const {
    std::vector<std::pair<int, int>> best;
    if (!game || game->status != PLAYSTATUS::RUN || game->holdTouchTim != 0) return best;
    const rules::LevelGrid grid = game->Grid();
    for (int x = 0; x < grid.columns; ++x)
      for (int y = 0; y < grid.rows; ++y) {
        const int level = grid.At(x, y);
        if (level < 0) continue;
        std::vector<std::pair<int, int>> chain{{x, y}};
        for (bool grew = true; grew;) {
          grew = false;
          const auto [cx, cy] = chain.back();
          for (int k = 0; k < 6 && !grew; ++k) {
            int nx = 0, ny = 0;
            if (!rules::Neighbour(grid.columns, grid.rows, cx, cy, k, nx, ny) || grid.At(nx, ny) != level) continue;
            bool used = false;
            for (const auto& c : chain) used = used || (c.first == nx && c.second == ny);
            if (used) continue;
            chain.emplace_back(nx, ny);
            grew = true;
          }
        }
        if (chain.size() > best.size()) best = chain;
      }
    if (best.size() < 2) best.clear();
    return best;
  }
};

// The game screen with nothing touched: the frame hooks, tweens and drawing
// of a screen at rest.
int CountAll(const engine::SceneObject* o, bool activeOnly) {
  if (activeOnly && !o->ActiveSelf()) return 0;
  int n = 1;
  for (size_t i = 0; i < o->ChildCount(); ++i) n += CountAll(o->Child(i), activeOnly);
  return n;
}

void BM_GameScreenFrame(benchmark::State& state) {
  GameScreen g;
  state.counters["objects"] = CountAll(g.runtime->GetScene().Root(), false);
  state.counters["active"] = CountAll(g.runtime->GetScene().Root(), true);
  for (auto _ : state) g.runtime->RunFrame();
  state.counters["drawn"] = benchmark::Counter(static_cast<double>(g.platform->drawnFrames) /
                                               static_cast<double>(g.runtime->Stats().frames));
}
BENCHMARK(BM_GameScreenFrame)->Unit(benchmark::kMicrosecond);

// The game screen in play: a finger draws the longest chain, a cell every
// three frames, lets go, and the next chain starts a second after; the
// merges, falling tiles, score and praise all in the frames timed.
void BM_GameScreenFramePlaying(benchmark::State& state) {
  GameScreen g;
  std::vector<std::pair<int, int>> chain;
  int step = 0;
  int64_t moves = 0, deals = 0;
  for (auto _ : state) {
    if (step == 0) {
      // A board without a move is dealt afresh, so that the frames stay
      // those of play rather than of the end of a game.
      if (g.game->IsEnding()) g.game->CancelInvoke("GameFinish");
      chain = g.LongestChain();
      if (chain.empty() && g.game->status == PLAYSTATUS::RUN && g.game->holdTouchTim == 0) {
        g.game->OnResetButtonPressed();
        ++deals;
      }
    }
    if (!chain.empty()) {
      const int cell = step / 3;
      if (step % 3 == 0 && cell < static_cast<int>(chain.size())) {
        const auto [x, y] = chain[static_cast<size_t>(cell)];
        g.Touch(cell == 0 ? platform::PointerPhase::Down : platform::PointerPhase::Move, g.CellOnScreen(x, y));
      } else if (step == static_cast<int>(chain.size()) * 3) {
        const auto [x, y] = chain.back();
        g.Touch(platform::PointerPhase::Up, g.CellOnScreen(x, y));
        ++moves;
      }
    }
    g.runtime->RunFrame();
    step = (step + 1) % 90;
  }
  state.counters["moves"] = static_cast<double>(moves);
  state.counters["deals"] = static_cast<double>(deals);
}
BENCHMARK(BM_GameScreenFramePlaying)->Unit(benchmark::kMicrosecond);

// The frames of a merge alone: from the release of the longest chain on the
// board through the next 0.6 s, while its tiles slide into the head, the
// head flashes, its burst flies, the columns fall and the gems the chain
// earned fly to their counter. Drawing the chain and waiting for the board
// between merges is not timed.
void BM_GameScreenMergeFrame(benchmark::State& state) {
  GameScreen g;
  constexpr int kWindow = 36;
  int window = 0;
  int64_t moves = 0;
  double pieces = 0, mostPieces = 0, chainTiles = 0, gems = 0;
  for (auto _ : state) {
    for (int guard = 0; window == 0 && guard < 2000; ++guard) {
      if (g.game->IsEnding()) g.game->CancelInvoke("GameFinish");
      const std::vector<std::pair<int, int>> chain = g.LongestChain();
      if (chain.empty()) {
        if (g.game->status == PLAYSTATUS::RUN && g.game->holdTouchTim == 0) g.game->OnResetButtonPressed();
        g.Frames(1);
        continue;
      }
      for (size_t i = 0; i < chain.size(); ++i) {
        g.Touch(i == 0 ? platform::PointerPhase::Down : platform::PointerPhase::Move,
                g.CellOnScreen(chain[i].first, chain[i].second));
        g.Frames(1);
      }
      g.Touch(platform::PointerPhase::Up, g.CellOnScreen(chain.back().first, chain.back().second));
      chainTiles += static_cast<double>(chain.size());
      ++moves;
      window = kWindow;
    }
    const auto start = std::chrono::steady_clock::now();
    g.runtime->RunFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    --window;
    const double flying = g.game->effects ? static_cast<double>(g.game->effects->PiecesFlying()) : 0;
    pieces += flying;
    mostPieces = std::max(mostPieces, flying);
    if (RewardFlight::instance) gems += static_cast<double>(RewardFlight::instance->Flying());
  }
  state.counters["moves"] = static_cast<double>(moves);
  state.counters["chain"] = moves ? chainTiles / static_cast<double>(moves) : 0;
  state.counters["pieces"] = pieces / static_cast<double>(std::max<int64_t>(1, state.iterations()));
  state.counters["mostPieces"] = mostPieces;
  state.counters["gems"] = gems / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_GameScreenMergeFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The frames of a reward's flight on the game screen: 25 gems in eight
// pieces from the middle of the board to the gem counter, one grant after
// the other, each frame timed while pieces are in the air.
void BM_GameScreenRewardFlightFrame(benchmark::State& state) {
  GameScreen g;
  int64_t grants = 0;
  double pieces = 0;
  for (auto _ : state) {
    if (!RewardFlight::instance) {
      state.SkipWithError("no flight layer");
      break;
    }
    if (RewardFlight::instance->Flying() == 0) {
      Balance::AddCoins(25);
      RewardFlight::Send(Balance::Held::Gems, 25, g.game->Object());
      ++grants;
    }
    pieces += static_cast<double>(RewardFlight::instance->Flying());
    const auto start = std::chrono::steady_clock::now();
    g.runtime->RunFrame();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  state.counters["grants"] = static_cast<double>(grants);
  state.counters["pieces"] = pieces / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}
BENCHMARK(BM_GameScreenRewardFlightFrame)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
