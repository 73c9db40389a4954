// cindral-sim: plays whole games on the board's pure model with a simple
// policy and prints the distributions of their scores, lengths, highest
// tiles and power-up uses (docs/balancing.md).
//
//   cindral-sim --games N --policy greedy|random [--seed S] [--threads T]
//               [--csv FILE] [--replays DIR] [--deal refill|mix] [--level L] [--milestones M]
//               [--undos N] [--revives N] [--rescues N] [--continues N]
//               [--hammers N] [--max-moves N]
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <limits>
#include <string>
#include <string_view>
#include <thread>

#include "sim/Simulation.h"

namespace {

// Turns the arguments into an Options record, plays the whole run in one PlayGames call, and then
// reports from its results: the summary on standard output, timing and errors on standard error,
// files last. Number and Unsigned check each value, and a bad command line ends in Usage before a
// game is played. The exit code is 2 for a bad command line, 1 for a file that could not be
// written and 0 otherwise.
int Usage(const char* why) {
  if (why) std::fprintf(stderr, "cindral-sim: %s\n", why);
  std::fprintf(stderr,
               "usage: cindral-sim --games N --policy greedy|random [--seed S] [--threads T] [--csv FILE]\n"
               "                   [--replays DIR] [--deal refill|mix] [--level L] [--milestones M]\n"
               "                   [--undos N] [--revives N]"
               " [--rescues N] [--continues N] [--hammers N] [--max-moves N]\n");
  return 2;
}

// The whole text must be one decimal number within min and max: "12x" stops at the x and is
// refused. Overflow shows only in errno, which strtoll never clears, so it is zeroed first. `out`
// is written on success only.
bool Number(const char* text, long long min, long long max, long long& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  errno = 0;
  const long long v = std::strtoll(text, &end, 10);
  if (errno != 0 || *end != '\0' || v < min || v > max) return false;
  out = v;
  return true;
}

// The leading minus is refused by hand because strtoull accepts "-1" and wraps it to
// 18446744073709551615. Unlike Number, this may write `out` on failure, so the caller must check
// the result.
bool Unsigned(const char* text, unsigned long long& out) {
  if (!text || !*text || *text == '-') return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtoull(text, &end, 10);
  return errno == 0 && *end == '\0';
}

}  // namespace

int main(int argc, char** argv) {
  sim::Options options;
  // -1 stands for "not given", which keeps --games 0 a valid, empty run.
  long long games = -1;
  unsigned long long seed = 1;
  long long threads = 1;
  std::string csv, replays;
  bool policyGiven = false;
  // Options come in pairs of name and value, hence the step of two. A name at the very end gets a
  // null value, which every option that takes one refuses.
  for (int i = 1; i < argc; i += 2) {
    const std::string_view arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    long long n = 0;
    // The upper bound is what makes the cast to int lossless; a refused value leaves the field as
    // it was.
    const auto count = [&](int& field) {
      if (!Number(value, 0, std::numeric_limits<int>::max(), n)) return false;
      field = static_cast<int>(n);
      return true;
    };
    bool ok = true;
    if (arg == "--games") {
      ok = Number(value, 0, std::numeric_limits<int>::max(), games);
    } else if (arg == "--policy") {
      policyGiven = true;
      if (value && std::string_view(value) == "greedy")
        options.policy = sim::Policy::Greedy;
      else if (value && std::string_view(value) == "random")
        options.policy = sim::Policy::Random;
      else
        return Usage("--policy is greedy or random");
    } else if (arg == "--deal") {
      if (value && std::string_view(value) == "refill")
        options.opening = model::Opening::Refill;
      else if (value && std::string_view(value) == "mix")
        options.opening = model::Opening::Mix;
      else
        return Usage("--deal is refill or mix");
    } else if (arg == "--seed") {
      ok = Unsigned(value, seed);
    } else if (arg == "--threads") {
      ok = Number(value, 1, 256, threads);
    } else if (arg == "--csv") {
      ok = value != nullptr;
      if (ok) csv = value;
    } else if (arg == "--replays") {
      ok = value != nullptr;
      if (ok) replays = value;
    } else if (arg == "--level") {
      // On a refused value n is still 0, so the cast is harmless and the check after the chain
      // ends the program.
      ok = Number(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), n);
      options.playerLevel = static_cast<int>(n);
    } else if (arg == "--milestones") {
      ok = Number(value, 0, rules::kMilestoneCount, n);
      options.milestones = static_cast<int>(n);
    } else if (arg == "--undos") {
      ok = count(options.budget.undos);
    } else if (arg == "--revives") {
      ok = count(options.budget.revives);
    } else if (arg == "--rescues") {
      ok = count(options.budget.rescues);
    } else if (arg == "--continues") {
      ok = count(options.budget.continues);
    } else if (arg == "--hammers") {
      ok = count(options.budget.hammers);
    } else if (arg == "--max-moves") {
      ok = Number(value, 1, std::numeric_limits<int64_t>::max(), n);
      options.maxMoves = n;
    } else if (arg == "--help" || arg == "-h") {
      // Asking for help is no error, so the 2 that Usage returns is dropped.
      Usage(nullptr);
      return 0;
    } else {
      return Usage(("unknown argument " + std::string(arg)).c_str());
    }
    if (!ok) return Usage(("bad value for " + std::string(arg)).c_str());
  }
  if (games < 0) return Usage("--games is needed");
  if (!policyGiven) return Usage("--policy is needed");

  const auto begin = std::chrono::steady_clock::now();
  const std::vector<sim::GameResult> results =
      sim::PlayGames(seed, games, static_cast<int>(threads), options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();

  std::cout << sim::Summary(results, options);
  std::fprintf(stderr, "%lld games in %.2f s on %lld threads (%.0f games a second)\n", games, seconds, threads,
               seconds > 0 ? static_cast<double>(games) / seconds : 0.0);

  if (!csv.empty()) {
    std::ofstream out(csv);
    sim::WriteCsv(out, results);
    // The flush comes before the check because the stream's destructor would swallow a late write
    // error. A file that never opened fails here too.
    if (!out.flush()) {
      std::fprintf(stderr, "cindral-sim: could not write %s\n", csv.c_str());
      return 1;
    }
  }
  if (!replays.empty()) {
    // Each game again, recorded: the same seeds give the same games.
    for (size_t i = 0; i < results.size(); ++i) {
      model::Replay replay;
      // The recorded game needs its own seed from the results, not the run's seed, and the same
      // options as before.
      sim::PlayGame(results[i].seed, options, &replay);
      // The number is the game's place in the results. The directory must exist already, since
      // ofstream creates none.
      const std::string path = replays + "/game-" + std::to_string(i) + ".replay";
      std::ofstream out(path);
      out << replay.ToText();
      if (!out.flush()) {
        std::fprintf(stderr, "cindral-sim: could not write %s\n", path.c_str());
        return 1;
      }
    }
  }
  return 0;
}
