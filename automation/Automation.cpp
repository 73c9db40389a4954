/*
 * Plays a script against the running game. The Apply methods put the script's clock, opening and
 * stored values in place. BeforeFrame then runs the timed lines that are due, followed by the
 * lines handed in through RunNext, and Run turns each into injected input, a button click, a clock
 * step or a request for output. Dumps and screenshots wait in pendingOutputs_ until AfterFrame, so
 * BeforeFrame and AfterFrame have to be called around each frame. MadeUpGames supplies the history
 * that a setup line can ask for.
 */
#include "automation/Automation.h"

#include "app/shell/StartupHooks.h"
#include "app/store/Storage.h"
#include "app/ui/Canvas.h"
#include "automation/StateDump.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"

namespace automation {

using platform::InputEvent;

namespace {
// The key a script holds and releases (`key hold`, `key release`), and
// the one its named keys are pressed with (`key left`).
constexpr int64_t kScriptKey = 1;
// Has an id of its own, so the release of a named key is not taken for the release of the held
// one.
constexpr int64_t kScriptPressedKey = 2;
}  // namespace

// Returns n games, oldest first, or none when n is not positive. The generator is seeded from n
// alone, so the same n gives the same scores and counts; the dates follow the wall clock.
std::vector<GameEntry> MadeUpGames(int n) {
  std::vector<GameEntry> games;
  if (n <= 0) return games;
  uint64_t state = 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(n);
  // Gives a number from 0 to below - 1, so `below` must be positive. The high bits are taken
  // because the low bits of a generator of this kind repeat after short periods.
  auto draw = [&state](int64_t below) {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<int64_t>((state >> 33) % static_cast<uint64_t>(below));
  };
  using engine::WallClock;
  const int64_t now = WallClock::LocalTicks();
  // The first 19 characters of the ISO form are the date and time; the rest is the zone.
  const std::string zone = WallClock::Iso8601Now().substr(19);
  constexpr int64_t kDay = 86400 * WallClock::kTicksPerSecond;
  // Days back from today, a few games each; one day in four is left out.
  std::vector<int64_t> daysBack;
  // Day 0 is never left out, and a kept day takes 1 to 5 games, fewer when n is reached. The list
  // therefore runs from today backwards.
  for (int64_t day = 0; static_cast<int>(daysBack.size()) < n; ++day) {
    if (day > 0 && draw(4) == 0) continue;
    for (int64_t k = 1 + draw(5); k > 0 && static_cast<int>(daysBack.size()) < n; --k) daysBack.push_back(day);
  }
  for (int i = 0; i < n; ++i) {
    GameEntry e;
    // Reads the list from its end, so that the games come out oldest first and the last one falls
    // on today, at the present moment. Today's others lie ten minutes apart before it.
    const int64_t back = daysBack[static_cast<size_t>(n - 1 - i)];
    // Today's games end before now; earlier days' through the afternoon.
    const int64_t at = back == 0
                           ? now - (n - 1 - i) * 600 * WallClock::kTicksPerSecond
                           : (now / kDay - back) * kDay + (13 * 3600 + draw(8 * 3600)) * WallClock::kTicksPerSecond;
    std::string date = WallClock::Format(WallClock::CivilFromTicks(at));
    // Index 10 is the place between the ten-character date and the time, where the ISO form has a
    // T.
    date[10] = 'T';
    e.date = date + zone;
    // Later games tend to score higher. With n = 10 the last game (i = 9) has a trend of 9600, so
    // its score lies between 4800 and 14399.
    const int64_t trend = 1500 + int64_t{i} * 9000 / std::max(n, 1);
    e.score = trend / 2 + draw(trend);
    // Doubles until twelve such tiles reach the score, at most to 8192: a score of 4800 gives 512.
    // About one game in three then takes half of that.
    int64_t tile = 64;
    while (tile * 12 < e.score && tile < 8192) tile *= 2;
    e.highestTile = draw(3) == 0 ? tile / 2 : tile;
    e.moves = e.score / 40 + draw(20);
    e.longestChain = static_cast<int>(3 + draw(9));
    e.seconds = 90 + e.moves * 4 + draw(120);
    e.hints = static_cast<int>(draw(3));
    e.hammers = static_cast<int>(draw(2));
    e.undos = static_cast<int>(draw(3));
    e.revives = draw(6) == 0 ? 1 : 0;
    e.rescues = draw(8) == 0 ? 1 : 0;
    e.verified = draw(10) == 0 ? Verdict::Unverified : Verdict::Verified;
    games.push_back(std::move(e));
  }
  return games;
}

// Canvas positions count from the top left with y downwards; world positions count from the canvas
// centre with y upwards, so y changes its sign.
engine::Vec2 CanvasToWorld(float x, float y) {
  return {(x - ui::kCanvasWidth * 0.5f) * ui::kCanvasToWorld,
          (ui::kCanvasHeight * 0.5f - y) * ui::kCanvasToWorld};
}

Automation::Automation(engine::Runtime& runtime, Script script) : runtime_(runtime), script_(std::move(script)) {}

// Looks at the timed lines only. A screenshot asked for through RunNext does not count here;
// AfterFrame draws the scene for it if the platform skipped the drawing.
bool Automation::NeedsDrawing() const {
  for (const auto& t : script_.timed)
    if (t.kind == TimedLine::Kind::Screenshot) return true;
  return false;
}

void Automation::ApplyClock() {
  if (!script_.clock) return;
  // The first frame shows the moment itself, as a headless run's own clock
  // shows its start.
  engine::WallClock::SetUtc(script_.clock->utcTicks, script_.clock->utcOffsetSeconds, runtime_.NextFrameRealTime());
  engine::Log::Info("The wall clock starts at " +
                    engine::WallClock::Format(engine::WallClock::CivilFromTicks(
                        script_.clock->utcTicks + script_.clock->utcOffsetSeconds * engine::WallClock::kTicksPerSecond)) +
                    " local time.");
}

void Automation::ApplyOpening() {
  StartupHooks::openOnHomeMenu = script_.skipLoading;
}

// The lines apply in the script's order, so of two lines that set the same preference the later
// one stays.
void Automation::ApplySetup() {
  auto& prefs = engine::Prefs();
  for (const SetupLine& s : script_.setup) {
    switch (s.kind) {
      case SetupLine::Kind::PrefInt:
        prefs.SetInt(s.key, s.intValue);
        break;
      case SetupLine::Kind::PrefFloat:
        prefs.SetFloat(s.key, s.floatValue);
        break;
      case SetupLine::Kind::PrefString:
        prefs.SetString(s.key, s.text);
        break;
      case SetupLine::Kind::Entry:
        Storage::WriteConfig(s.key, s.text);
        break;
      case SetupLine::Kind::Games:
        // Joins the history the data folder holds (the start reads it again).
        GameHistory::Get().Load();
        GameHistory::Get().AddFinished(MadeUpGames(s.intValue));
        break;
    }
  }
}

void Automation::BeforeFrame() {
  // The loop below stops at the first line that is not yet due, so script_.timed has to be sorted
  // by time. Its small tolerance keeps a line set for exactly this frame from slipping to the next
  // through rounding.
  const double frameTime = runtime_.NextFrameRealTime();
  while (next_ < script_.timed.size() && script_.timed[next_].at <= frameTime + 1e-9) Run(script_.timed[next_++]);
  // The list is taken away before it runs, so a line added meanwhile by RunNext waits for the next
  // frame and does not disturb the loop.
  const std::vector<TimedLine> live = std::move(live_);
  live_.clear();
  for (const TimedLine& line : live) {
    Run(line);
    ++linesRun_;
  }
}

// Queues the line for the next BeforeFrame and returns its number. Lines run in the order given,
// so this one has run once linesRun_ reaches that number.
uint64_t Automation::RunNext(const TimedLine& line) {
  live_.push_back(line);
  return ++linesGiven_;
}

void Automation::Run(const TimedLine& line) {
  auto* platform = runtime_.GetPlatform();
  auto& scene = runtime_.GetScene();
  auto pointer = [&](platform::PointerPhase phase, engine::Vec2 world) {
    const engine::Vec2 s = scene.GetView().WorldToScreen(world);
    InputEvent e;
    e.kind = InputEvent::Kind::Pointer;
    e.source = platform::PointerSource::Mouse;
    e.phase = phase;
    e.x = s.x;
    e.y = s.y;
    platform->InjectEvent(e);
  };
  // A key the game uses, pressed and let go as a keyboard's is.
  auto pressKey = [&](const std::string& name, bool shift, bool ctrl) {
    InputEvent e;
    e.kind = InputEvent::Kind::Key;
    e.phase = platform::PointerPhase::Down;
    e.fingerId = kScriptPressedKey;
    e.text = name;
    e.shift = shift;
    e.ctrl = ctrl;
    platform->InjectEvent(e);
    // The release carries the same fingerId as the press but no text, so the id is what pairs the
    // two.
    e.phase = platform::PointerPhase::Up;
    e.text.clear();
    platform->InjectEvent(e);
  };
  auto simple = [&](InputEvent::Kind kind) {
    InputEvent e;
    e.kind = kind;
    platform->InjectEvent(e);
  };
  using K = TimedLine::Kind;
  switch (line.kind) {
    case K::PointerDown:
    case K::PointerMove:
    case K::PointerUp: {
      const auto phase = line.kind == K::PointerDown ? platform::PointerPhase::Down
                         : line.kind == K::PointerMove ? platform::PointerPhase::Move
                                                       : platform::PointerPhase::Up;
      pointer(phase, CanvasToWorld(line.x, line.y));
      break;
    }
    case K::CellDown:
    case K::CellMove:
    case K::CellUp: {
      // An unset locator and a cell that is not on the board end the same way: a warning, and the
      // line is dropped.
      std::optional<engine::Vec2> at = cellLocator ? cellLocator(line.column, line.row) : std::nullopt;
      if (!at) {
        engine::Log::Warning("automation line " + std::to_string(line.line) + ": there is no board cell " +
                             std::to_string(line.column) + " " + std::to_string(line.row) + " now");
        break;
      }
      const auto phase = line.kind == K::CellDown ? platform::PointerPhase::Down
                         : line.kind == K::CellMove ? platform::PointerPhase::Move
                                                    : platform::PointerPhase::Up;
      pointer(phase, *at);
      break;
    }
    case K::Tap: {
      // Clicks the button directly, without a pointer event, so its place on the screen does not
      // matter. That is why its shown and enabled state is checked here.
      engine::SceneObject* obj = scene.Find(line.text);
      auto* button = obj ? obj->GetComponent<engine::PushButton>() : nullptr;
      if (!button || !button->IsActiveAndEnabled())
        engine::Log::Warning("automation line " + std::to_string(line.line) + ": no shown button named " + line.text);
      else
        button->Click();
      break;
    }
    case K::KeyBack:
      simple(InputEvent::Kind::Back);
      break;
    case K::KeyErase:
      simple(InputEvent::Kind::Erase);
      break;
    case K::KeySubmit:
      // The Enter key ends a text entry and presses what has the focus,
      // as the keyboard's does.
      simple(InputEvent::Kind::Submit);
      pressKey("enter", false, false);
      break;
    case K::Key:
      // Escape is the desktop's back key too.
      if (line.text == "escape") simple(InputEvent::Kind::Back);
      pressKey(line.text, line.shift, line.ctrl);
      break;
    case K::Pad: {
      InputEvent e;
      e.kind = InputEvent::Kind::Pad;
      e.text = line.text;
      platform->InjectEvent(e);
      break;
    }
    case K::KeyHold:
    case K::KeyRelease: {
      // One key of its own, so a hold and its release always pair up.
      InputEvent e;
      e.kind = InputEvent::Kind::Key;
      e.phase = line.kind == K::KeyHold ? platform::PointerPhase::Down : platform::PointerPhase::Up;
      e.fingerId = kScriptKey;
      platform->InjectEvent(e);
      break;
    }
    case K::Type: {
      InputEvent e;
      e.kind = InputEvent::Kind::Text;
      e.text = line.text;
      platform->InjectEvent(e);
      break;
    }
    case K::Background:
      simple(InputEvent::Kind::Background);
      break;
    case K::Foreground:
      simple(InputEvent::Kind::Foreground);
      break;
    case K::Dump:
    case K::Screenshot:
      // Only noted here: the frame still has to run before its result can be written.
      pendingOutputs_.push_back(line);
      break;
    case K::ClockForward:
      engine::WallClock::Advance(line.seconds);
      engine::Log::Info("automation line " + std::to_string(line.line) + ": the wall clock moves on to " +
                        engine::WallClock::Format(engine::WallClock::LocalNow()) + " local time.");
      break;
  }
}

bool Automation::WriteDump(engine::Runtime& runtime, const std::string& path) {
  // A dump is a look at the game; whatever goes wrong with it must never
  // end the run before the store is saved.
  std::string text;
  // Building reports trouble by throwing, writing by its return value and `error`; both end in a
  // log line and false.
  try {
    text = StateDump::Text(StateDump::Build(runtime.GetScene(), StateDump::LiveSections()));
  } catch (const std::exception& e) {
    engine::Log::Error("could not build the state dump " + path + ": " + e.what());
    return false;
  }
  std::string error;
  if (!runtime.GetPlatform()->WriteFileAtomic(path, text, &error)) {
    engine::Log::Error("could not write the state dump " + path + ": " + error);
    return false;
  }
  return true;
}

void Automation::AfterFrame() {
  // Takes the requests out first, so each is written once, in the order its line ran. A failed one
  // is logged and the next still gets its turn.
  auto outputs = std::move(pendingOutputs_);
  pendingOutputs_.clear();
  for (const auto& line : outputs) {
    if (line.kind == TimedLine::Kind::Dump) {
      WriteDump(runtime_, line.text);
    } else {
      // A frame the platform skipped drawing is drawn now for its picture.
      if (!runtime_.GetPlatform()->WantsDrawing()) runtime_.GetScene().Draw();
      std::string error;
      if (!runtime_.GetPlatform()->SaveScreenshot(line.text, &error))
        engine::Log::Error("could not write the screenshot " + line.text + ": " + error);
    }
  }
}

}  // namespace automation
