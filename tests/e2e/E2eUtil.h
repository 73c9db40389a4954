// Runs the real game binary in headless mode for end-to-end tests.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <string>

namespace e2e {

namespace fs = std::filesystem;

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("cindral-e2e-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& Path() const { return path_; }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  fs::path path_;
};

struct RunResult {
  int exitCode = -1;
  std::string output;  // standard error and output together
};

inline std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

inline void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Runs `cindral <args>` with the dummy SDL drivers; `args` is shell-quoted
// by the caller (test paths contain no special characters). With
// `killAfterSeconds`, a run that does not end by then is killed (a guard for
// runs whose fault would be to never end, not a measure).
// The player a run is for. Most tests play a returning player who answered
// the consent form on an earlier start, in a build with ads off, so neither
// the form nor an ad comes between their taps: the run gets
// `--set ads.enabled=false`, and its data folder (`--data-dir`) an accepting
// answer when it holds none yet. Tests of consent and ads run the program
// as it is (`Player::AsIs`).
enum class Player { Quiet, AsIs };

inline std::string DataDirOf(const std::string& args) {
  std::istringstream words(args);
  std::string word;
  while (words >> word)
    if (word == "--data-dir" && words >> word) return word;
  return {};
}

// The arguments for `player`; for the quiet one, with the answer in place.
inline std::string ArgsFor(const std::string& args, Player player) {
  if (player == Player::AsIs) return args;
  if (const std::string data = DataDirOf(args); !data.empty() && !fs::exists(fs::path(data) / "consent.json")) {
    fs::create_directories(data);
    WriteAll((fs::path(data) / "consent.json").string(),
             "{\"answer\":\"accepted\",\"personalisedAds\":true,\"analytics\":true}\n");
  }
  return args + " --set ads.enabled=false";
}

inline RunResult RunGame(const std::string& args, const TempDir& dir, int killAfterSeconds = 0,
                         Player player = Player::Quiet) {
  const std::string given = ArgsFor(args, player);
  const std::string log = dir / "run-output.txt";
  const std::string guard = killAfterSeconds > 0 ? "timeout -s KILL " + std::to_string(killAfterSeconds) + " " : "";
  const std::string cmd = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=dummy " + guard + "\"" + std::string(CINDRAL_BINARY) +
                          "\" " + given + " >\"" + log + "\" 2>&1";
  const int status = std::system(cmd.c_str());
  RunResult r;
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.output = ReadAll(log);
  return r;
}

inline nlohmann::json ReadJson(const std::string& path) {
  return nlohmann::json::parse(ReadAll(path), nullptr, false);
}

}  // namespace e2e
