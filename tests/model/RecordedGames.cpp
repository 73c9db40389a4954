/*
 * Turns a replay's text into one outcome text and uses it both to make the expected files and to
 * check against them. Outcome parses and verifies the replay; WriteStates stores its result, and
 * CheckAll compares a new result with the stored one. Both take their paths from the same sorted
 * listing, and files are read and written in binary, so the comparison is byte for byte.
 */
#include "tests/model/RecordedGames.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "board/model/Replay.h"

namespace recorded {

namespace {

namespace fs = std::filesystem;

bool ReadFile(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

std::vector<fs::path> Replays(const std::string& dir) {
  std::vector<fs::path> files;
  // With the error code, a directory that cannot be opened gives an empty list instead of an
  // exception.
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec))
    if (entry.path().extension() == ".replay") files.push_back(entry.path());
  // Directory iteration has no specified order.
  std::sort(files.begin(), files.end());
  return files;
}

// The first line where two texts differ.
std::string FirstDifference(const std::string& expected, const std::string& got) {
  std::istringstream a(expected), b(got);
  std::string la, lb;
  for (int line = 1;; ++line) {
    const bool moreA = static_cast<bool>(std::getline(a, la));
    const bool moreB = static_cast<bool>(std::getline(b, lb));
    if (!moreA && !moreB) return "the same";
    if (la != lb || moreA != moreB)
      return "line " + std::to_string(line) + ": expected \"" + (moreA ? la : "") + "\", got \"" + (moreB ? lb : "") + "\"";
  }
}

}  // namespace

std::string Outcome(const std::string& replayText) {
  model::ReplayError error;
  const std::optional<model::Replay> replay = model::ParseReplay(replayText, &error);
  if (!replay) return "verdict not a replay: " + error.ToString() + "\n";
  const model::Verification v = model::VerifyReplay(*replay);
  std::string verdict = "verdict legal";
  // failedMove counts from 1, the moves from 0.
  if (!v.Legal())
    verdict = "verdict move " + std::to_string(v.failedMove) + " (" +
              replay->TokenOf(replay->moves[v.failedMove - 1]) + ") refused: " + model::Describe(v.verdict);
  return verdict + "\n" + model::StateText(v.board);
}

std::vector<Check> CheckAll(const std::string& dir) {
  std::vector<Check> checks;
  for (const fs::path& path : Replays(dir)) {
    Check c;
    c.name = path.stem().string();
    std::string replay, expected;
    fs::path state = path;
    state.replace_extension(".state");
    if (!ReadFile(path, replay)) {
      // same stays false here, so an unreadable file counts as a difference.
      c.detail = "cannot read " + path.string();
    } else if (!ReadFile(state, expected)) {
      c.detail = "cannot read " + state.string();
    } else {
      const std::string got = Outcome(replay);
      c.same = got == expected;
      c.detail = FirstDifference(expected, got);
    }
    checks.push_back(std::move(c));
  }
  return checks;
}

bool WriteStates(const std::string& dir, std::string* error) {
  for (const fs::path& path : Replays(dir)) {
    std::string replay;
    if (!ReadFile(path, replay)) {
      if (error) *error = "cannot read " + path.string();
      return false;
    }
    fs::path state = path;
    state.replace_extension(".state");
    std::ofstream out(state, std::ios::binary);
    out << Outcome(replay);
    // Catches a failed open as well as a failed write; states written before it stay on disk.
    if (!out.flush()) {
      if (error) *error = "cannot write " + state.string();
      return false;
    }
  }
  return true;
}

}  // namespace recorded
