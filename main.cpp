// Cindral: starts the desktop game or a headless automation run.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/shell/StartupHooks.h"
#include "app/store/AppSettings.h"
#include "automation/Automation.h"
#include "automation/GameSections.h"
#include "automation/Script.h"
#include "automation/StateDump.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Resources.h"
#include "engine/Runtime.h"
#include "platform/Platform.h"
#include "scene/SceneBuilder.h"

namespace {

constexpr const char* kUsage =
    "usage: cindral [--data-dir DIR] [--headless] [--frames N] [--script FILE] [--seed N]\n"
    "               [--dump-state FILE] [--screenshot FILE] [--set NAME=VALUE] [--size WxH]\n"
    "               [--verbose]\n";

// An empty path or an unset optional means the option was not given. Width and height have
// defaults and cannot show that, so sizeGiven records it.
struct Args {
  std::string dataDir;
  bool headless = false;
  std::optional<long> frames;
  std::string scriptPath;
  std::optional<long long> seed;
  std::string dumpPath;
  std::string screenshotPath;
  std::vector<std::pair<std::string, std::string>> settings;
  int width = 540, height = 960;
  bool sizeGiven = false;
  bool verbose = false;
};

// Takes a whole decimal number with an optional sign. strtoll reports overflow only through errno,
// so errno is cleared first; the check on *end refuses trailing text, so "12x" fails. On failure
// `out` may already have been overwritten.
bool ParseLong(const std::string& s, long long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 10);
  return errno == 0 && *end == 0;
}

// "WIDTHxHEIGHT", two whole numbers of digits alone and nothing after them.
bool ParseSize(const std::string& s, int& w, int& h) {
  const size_t x = s.find('x');
  if (x == std::string::npos) return false;
  const std::string a = s.substr(0, x), b = s.substr(x + 1);
  auto digits = [](const std::string& t) {
    // At most five digits keeps std::stoi within int, since the largest value is 99999. The split
    // is at the first 'x', so "540x960x2" leaves "960x2" for the height and fails here.
    return !t.empty() && t.size() <= 5 && t.find_first_not_of("0123456789") == std::string::npos;
  };
  if (!digits(a) || !digits(b)) return false;
  w = std::stoi(a);
  h = std::stoi(b);
  return true;
}

// An output file may be written where nothing is or over a regular file;
// a device, a pipe or a folder in its place is refused before the run.
std::string OutputRefusal(const std::string& path, const char* what) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  // An empty text means no objection. A path whose status cannot be read passes as well, and any
  // trouble with it then shows when the file is written.
  if (ec || !std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return {};
  return std::string("cannot write the ") + what + " to " + path + ": it is not a regular file";
}

// Returns an error text, or empty when the arguments are good.
std::string ParseArgs(int argc, char** argv, Args& a) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument whatever it looks like, so "--seed -5" works, and moves `i` past it
    // so that the loop does not read it as an option.
    auto value = [&](std::string& out) -> bool {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    long long n = 0;
    if (arg == "--headless") {
      a.headless = true;
    } else if (arg == "--data-dir") {
      // An empty folder is refused because an empty dataDir stands for an option that was not
      // given.
      if (!value(a.dataDir) || a.dataDir.empty()) return "--data-dir needs a folder";
    } else if (arg == "--frames") {
      if (!value(v) || !ParseLong(v, n) || n < 1) return "--frames needs a whole number of at least 1";
      a.frames = static_cast<long>(n);
    } else if (arg == "--script") {
      if (!value(a.scriptPath)) return "--script needs a file";
    } else if (arg == "--seed") {
      if (!value(v) || !ParseLong(v, n)) return "--seed needs a whole number";
      a.seed = n;
    } else if (arg == "--dump-state") {
      if (!value(a.dumpPath)) return "--dump-state needs a file";
    } else if (arg == "--screenshot") {
      if (!value(a.screenshotPath)) return "--screenshot needs a file";
    } else if (arg == "--set") {
      if (!value(v) || v.find('=') == std::string::npos) return "--set needs NAME=VALUE";
      // Splits at the first '=', so "a=b=c" sets "a" to "b=c". The order of the --set options is
      // kept, and they are applied in that order.
      a.settings.emplace_back(v.substr(0, v.find('=')), v.substr(v.find('=') + 1));
    } else if (arg == "--size") {
      int w = 0, h = 0;
      if (!value(v) || !ParseSize(v, w, h) || w < 64 || h < 64 || w > 8192 || h > 8192)
        return "--size needs WIDTHxHEIGHT in pixels";
      a.width = w;
      a.height = h;
      a.sizeGiven = true;
    } else if (arg == "--verbose") {
      a.verbose = true;
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      // Leaves at once, so options after --help are not looked at, while a bad option before it is
      // still reported as an error.
      std::exit(0);
    } else {
      return "unknown option " + arg;
    }
  }
  return {};
}

}  // namespace

// Returns 2 for bad arguments, a bad script or an unknown setting, 1 when the platform cannot
// start or an output cannot be written, and 0 otherwise. The steps depend on their order: log
// sinks need the platform, and the runtime needs the settings, resources and preferences set up
// before it.
int main(int argc, char** argv) {
  Args args;
  if (std::string err = ParseArgs(argc, argv, args); !err.empty()) {
    std::cerr << "cindral: " << err << "\n" << kUsage;
    return 2;
  }

  for (const auto& [path, what] : {std::pair{args.dumpPath, "state dump"}, std::pair{args.screenshotPath, "screenshot"}})
    if (!path.empty())
      if (const std::string refusal = OutputRefusal(path, what); !refusal.empty()) {
        std::cerr << "cindral: " << refusal << "\n";
        return 1;
      }

  // The script is checked before anything starts: a bad line stops the run.
  automation::Script script;
  if (!args.scriptPath.empty()) {
    std::string text, readError;
    if (!automation::ReadScriptFile(args.scriptPath, text, readError)) {
      std::cerr << "cindral: the script " << args.scriptPath << " " << readError << "\n";
      return 2;
    }
    automation::ParseError error;
    auto parsed = automation::ParseScript(text, &error);
    if (!parsed) {
      std::cerr << "cindral: " << args.scriptPath << ": " << error.ToString() << "\n";
      return 2;
    }
    script = std::move(*parsed);
  }

  // Both generators are seeded before the platform and the scene exist, so that nothing built
  // later draws from an unseeded one. Entropy gets all 64 bits and Random only the low 32:
  // 4294967301, which is 2^32 + 5, seeds Random with 5.
  if (args.seed) {
    engine::Entropy::SetFixedSeed(static_cast<uint64_t>(*args.seed));
    engine::Random::InitState(static_cast<int32_t>(*args.seed));
  }

  platform::PlatformOptions options;
  options.dataDir = args.dataDir;
  // A seed alone does not change the clock: a desktop run with --seed asks for the ordinary one.
  options.deterministicClock = args.headless && args.seed.has_value();
  options.windowWidth = args.width;
  options.windowHeight = args.height;
  // A size from the command line counts for this run only, so the window is not remembered then.
  options.rememberWindow = !args.sizeGiven;
  options.verbose = args.verbose;
  options.log = [](int level, const std::string& line) {
    engine::Log::Write(static_cast<engine::LogLevel>(level), line);
  };
  std::string error;
  std::unique_ptr<platform::Platform> platform = args.headless ? platform::CreateHeadlessPlatform(options, &error)
                                                               : platform::CreateDesktopPlatform(options, &error);
  // No sink is attached yet, so the lines the backend logged are fetched from the log's recent
  // ones and printed here.
  if (!platform) {
    // What the backend said before it gave up.
    for (const auto& [level, line] : engine::Log::Recent())
      if (level != engine::LogLevel::Info || args.verbose) std::cerr << "cindral: " << line << "\n";
    std::cerr << "cindral: cannot start: " << error << (args.headless ? "" : " (try --headless)") << "\n";
    return 1;
  }

  const std::string dataDir = platform->DataDir();
  platform::Platform* p = platform.get();
  // The console shows warnings and errors (everything with --verbose); the
  // file keeps every line of this run and of the one before. Both start with
  // what the backend said while it started.
  engine::Log::AddSink(
      [p](engine::LogLevel level, const std::string& line) { p->WriteConsole(static_cast<int>(level), line); }, true);
  // Shared because a std::function must be copyable; the sink's copy shares the one log file with
  // this variable.
  auto logFile = std::make_shared<engine::LogFile>(p, dataDir + "/cindral.log");
  engine::Log::AddSink([logFile](engine::LogLevel level, const std::string& line) { logFile->Write(level, line); },
                       true);
  engine::Log::Info(std::string("Cindral starting on the ") + p->Name() + " backend");

  // The file is loaded first so that a --set value overrides what it holds.
  AppSettings::Get().LoadFile(*p, dataDir + "/settings.json");
  for (const auto& [name, value] : args.settings)
    if (!AppSettings::Get().Set(name, value)) {
      std::cerr << "cindral: unknown setting " << name << "\n";
      return 2;
    }

  engine::Resources::Get().SetPlatform(p);
  engine::Prefs().Open(p, dataDir + "/prefs.json");

  // The inner block ends the automation first and then the runtime while the sinks are still
  // attached, so lines logged during their destruction still reach the console and the file.
  int exitCode = 0;
  {
    engine::Runtime runtime(p);
    automation::Automation automation(runtime, std::move(script));
    if (!args.screenshotPath.empty() || automation.NeedsDrawing()) p->SetDrawEveryFrame(true);
    // The hooks are in place before the scene is built and the first frame runs. They hold
    // references to the local `automation`, so they must not be called after this block.
    StartupHooks::afterStoreOpened = [&automation] { automation.ApplySetup(); };
    runtime.beforeFrame = [&automation] { automation.BeforeFrame(); };
    runtime.afterFrame = [&automation] { automation.AfterFrame(); };

    automation.ApplyClock();
    automation.ApplyOpening();
    scene::BuildScene(runtime.GetScene());
    automation::RegisterGameSections();

    long frames = 0;
    // Ends when the runtime stops, when the frame limit is reached, or, headless and without a
    // limit, when the script has finished. With --frames 3 the loop breaks after the third frame,
    // and a script that finishes earlier does not shorten the run.
    while (runtime.RunFrame()) {
      ++frames;
      if (args.frames && frames >= *args.frames) break;
      if (args.headless && !args.frames && automation.Finished()) break;
    }

    // Taken before the runtime closes. A failure sets the exit code but does not stop the state
    // dump from being written.
    if (!args.screenshotPath.empty()) {
      std::string shotError;
      if (!p->SaveScreenshot(args.screenshotPath, &shotError)) {
        engine::Log::Error("could not write the screenshot " + args.screenshotPath + ": " + shotError);
        exitCode = 1;
      }
    }
    // The live sections are collected while the game is still open; the rest of the dump is built
    // from the scene after Close, so the two calls cannot simply be merged.
    const automation::Json live = automation::StateDump::LiveSections();
    runtime.Close();
    if (!args.dumpPath.empty()) {
      const automation::Json dump = automation::StateDump::Build(runtime.GetScene(), live);
      std::string dumpError;
      if (!p->WriteFileAtomic(args.dumpPath, automation::StateDump::Text(dump), &dumpError)) {
        engine::Log::Error("could not write the state dump " + args.dumpPath + ": " + dumpError);
        exitCode = 1;
      }
    }
    // This hook is static and outlives the block, so it is cleared before the `automation` it
    // refers to is destroyed.
    StartupHooks::afterStoreOpened = nullptr;
    StartupHooks::openOnHomeMenu = false;
  }
  // The sinks hold the raw platform pointer, so they go before the platform is destroyed on
  // return.
  engine::Log::ClearSinks();
  return exitCode;
}
