// Cindral in the browser: the page (web/app.js) loads this program, mounts
// the data folder and calls cindral_web_start; from then on the page runs a
// frame whenever one is due (WebPlatform::Tick). The page's automation
// (window.cindral) runs script lines and takes state dumps through the
// functions below.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/shell/StartupHooks.h"
#include "app/store/AccessibilityPrefs.h"
#include "app/store/AppSettings.h"
#include "app/ui/FocusNavigator.h"
#include "automation/Automation.h"
#include "automation/GameSections.h"
#include "automation/Script.h"
#include "automation/StateDump.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "engine/SceneObject.h"
#include "platform/web/WebPlatform.h"
#include "scene/SceneBuilder.h"

// The page calls the functions marked so (CMakeLists.txt lists them for
// the linker).
#define CINDRAL_EXPORT __attribute__((used))

extern "C" {
// WebLibrary.js: after every frame, for the page's waiters.
void cw_after_frame(double frame, double linesRun, int pictureComplete, int moving);
void cw_closed();
}

namespace {

struct WebGame {
  std::unique_ptr<platform::WebPlatform> platform;
  std::shared_ptr<engine::LogFile> logFile;
  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<automation::Automation> automation;
  uint64_t frames = 0;
  double workMs = 0, worstMs = 0;  // whole frames, the hand-over of the drawing included
  bool inFrame = false;
};

WebGame* gGame = nullptr;
std::string gAnswer;  // the text the last call hands back to the page

const char* Answer(std::string text) {
  gAnswer = std::move(text);
  return gAnswer.c_str();
}

void Shutdown() {
  gGame->platform->StopFrames();
  engine::Log::Info("The game has closed.");
  StartupHooks::afterStoreOpened = nullptr;
  cw_closed();
}

void RunOneFrame() {
  WebGame& g = *gGame;
  if (g.inFrame || g.runtime->Closed()) return;
  g.inFrame = true;
  const auto start = std::chrono::steady_clock::now();
  const bool alive = g.runtime->RunFrame();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  g.inFrame = false;
  ++g.frames;
  g.workMs += ms;
  if (ms > g.worstMs) g.worstMs = ms;
  cw_after_frame(static_cast<double>(g.frames), static_cast<double>(g.automation->LinesRun()),
                 g.platform->KeepsLastFrame() ? 1 : 0, g.runtime->Pacing().continuous ? 1 : 0);
  if (!alive) Shutdown();
}

}  // namespace

extern "C" {

// Checks one script line; "" when it is good, else what is wrong.
CINDRAL_EXPORT const char* cindral_web_check(const char* line) {
  automation::ParseError error;
  if (!automation::ParseLine(line ? line : "", &error)) return Answer(error.message);
  return Answer("");
}

// Starts the game with the setup lines given before the start (a script
// text). "" when it runs, else why it could not start.
CINDRAL_EXPORT const char* cindral_web_start(const char* setupScript, int verbose) {
  if (gGame) return Answer("the game runs already");
  automation::ParseError parseError;
  auto script = automation::ParseScript(setupScript ? setupScript : "", &parseError);
  if (!script) return Answer("setup " + parseError.ToString());

  platform::PlatformOptions options;
  options.verbose = verbose != 0;
  options.log = [](int level, const std::string& line) {
    engine::Log::Write(static_cast<engine::LogLevel>(level), line);
  };
  auto game = std::make_unique<WebGame>();
  game->platform = std::make_unique<platform::WebPlatform>(options);
  std::string error;
  if (!game->platform->Init(&error)) return Answer(error);

  platform::Platform* p = game->platform.get();
  const std::string dataDir = p->DataDir();
  engine::Log::AddSink(
      [p](engine::LogLevel level, const std::string& line) { p->WriteConsole(static_cast<int>(level), line); }, true);
  game->logFile = std::make_shared<engine::LogFile>(p, dataDir + "/cindral.log");
  engine::Log::AddSink(
      [file = game->logFile](engine::LogLevel level, const std::string& line) { file->Write(level, line); }, true);
  engine::Log::Info(std::string("Cindral starting on the ") + p->Name() + " backend");

  // The page's settings (its settings.json, which the page put here), then
  // the data folder's.
  AppSettings::Get().LoadFile(*p, "/settings.json");
  AppSettings::Get().LoadFile(*p, dataDir + "/settings.json");
  engine::Resources::Get().SetPlatform(p);
  engine::Prefs().Open(p, dataDir + "/prefs.json");

  game->runtime = std::make_unique<engine::Runtime>(p);
  game->automation = std::make_unique<automation::Automation>(*game->runtime, std::move(*script));
  automation::Automation* a = game->automation.get();
  StartupHooks::afterStoreOpened = [a] { a->ApplySetup(); };
  game->runtime->beforeFrame = [a] { a->BeforeFrame(); };
  game->runtime->afterFrame = [a] { a->AfterFrame(); };
  a->ApplyClock();
  a->ApplyOpening();
  scene::BuildScene(game->runtime->GetScene());
  automation::RegisterGameSections();

  gGame = game.release();
  // A frame runs only when the game needs one (see FramePacing).
  gGame->platform->RunFrames(RunOneFrame);
  return Answer("");
}

// Runs one timed line before the next frame. Returns "#N" with the line's
// number (the page waits until N lines have run), or what is wrong.
CINDRAL_EXPORT const char* cindral_web_run(const char* line) {
  if (!gGame || gGame->runtime->Closed()) return Answer("the game does not run");
  automation::ParseError error;
  auto parsed = automation::ParseLine(line ? line : "", &error);
  if (!parsed) return Answer(error.message);
  if (parsed->clock || parsed->skipLoading || !parsed->setup.empty())
    return Answer("setup lines run before the start (load the page with ?hold and call cindral.start())");
  if (parsed->timed.empty()) return Answer("nothing to run");
  const automation::TimedLine& t = parsed->timed.front();
  if (t.kind == automation::TimedLine::Kind::Dump || t.kind == automation::TimedLine::Kind::Screenshot)
    return Answer("the page takes dumps with cindral.dump() and pictures of its own");
  const uint64_t n = gGame->automation->RunNext(t);
  gGame->platform->Wake();
  return Answer("#" + std::to_string(n));
}

// The state dump as --dump-state writes it.
CINDRAL_EXPORT const char* cindral_web_dump() {
  if (!gGame) return Answer("null");
  return Answer(automation::StateDump::Text(
      automation::StateDump::Build(gGame->runtime->GetScene(), automation::StateDump::LiveSections())));
}

// Where a thing is on the canvas, in canvas pixels ("x y"), so that tests
// can touch it for real: "cell C R" (a board cell) or the name of a shown
// object (its middle). "" when there is no such thing now.
CINDRAL_EXPORT const char* cindral_web_locate(const char* what) {
  if (!gGame || !what) return Answer("");
  const std::string name = what;
  std::optional<engine::Vec2> world;
  int column = 0, row = 0;
  char rest = 0;
  if (std::sscanf(what, "cell %d %d %c", &column, &row, &rest) == 2) {
    if (automation::Automation::cellLocator) world = automation::Automation::cellLocator(column, row);
  } else if (engine::SceneObject* o = gGame->runtime->GetScene().Find(name); o && o->ActiveInHierarchy()) {
    world = o->LocalToWorld().Apply(o->RectMin() + o->Size() * 0.5f);
  }
  if (!world) return Answer("");
  const engine::Vec2 at = gGame->runtime->GetScene().GetView().WorldToScreen(*world);
  return Answer(std::to_string(at.x) + " " + std::to_string(at.y));
}

// Presses the control named `id` as Enter would, where the player can
// reach it now (the page's accessible mirror, when a screen reader
// activates one of its elements). 1 when it did.
CINDRAL_EXPORT int cindral_web_press(const char* id) {
  if (!gGame || !id) return 0;
  ui::FocusNavigator* nav = ui::FocusNavigator::Current();
  const bool pressed = nav && nav->Press(id);
  gGame->platform->Wake();
  return pressed ? 1 : 0;
}

// The page's prefers-reduced-motion changed: a player who never chose
// follows it.
CINDRAL_EXPORT void cindral_web_motion(int reduce) {
  if (!gGame) return;
  gGame->platform->SetReducedMotionWish(reduce != 0);
  accessprefs::FollowMachine(reduce != 0);
  gGame->platform->Wake();
}

// Runs a frame at once, whatever the pacing: the page is being hidden or
// left, and what the pause handlers store must reach the disk now.
CINDRAL_EXPORT void cindral_web_frame_now() {
  if (gGame) RunOneFrame();
}

// Frames run and the time they took, and how many sounds started, as JSON.
CINDRAL_EXPORT const char* cindral_web_stats() {
  if (!gGame) return Answer("{}");
  const WebGame& g = *gGame;
  const auto& s = g.runtime->Stats();
  return Answer("{\"frames\":" + std::to_string(g.frames) + ",\"workMs\":" + std::to_string(g.workMs) +
                ",\"worstMs\":" + std::to_string(g.worstMs) + ",\"gameMs\":" + std::to_string(s.totalMs) +
                ",\"sounds\":" + std::to_string(g.platform->PlayedClips().size()) + "}");
}

}  // extern "C"
