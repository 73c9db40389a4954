// The balancing simulator: whole games on the pure model, played by a
// simple policy, with the power-ups a player is given, and the
// distributions of their results.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "board/model/BoardModel.h"
#include "board/model/Replay.h"

namespace sim {

enum class Policy { Greedy, Random };
const char* NameOf(Policy policy);

// The power-ups a simulated player has for each game (none unless asked
// for: the distributions are then those of the board's rules alone), and
// when it uses them: a finished board is first undone (the move that ended
// it, which the policy then plays again on a fresh refill), then revived,
// rescued or continued, in that order, while any is left; a hammer removes
// the lowest tile without an equal neighbour when the board holds one pair
// of equal neighbours or fewer.
struct Budget {
  int undos = 0;
  int revives = 0;
  int rescues = 0;
  int continues = 0;
  int hammers = 0;
};

struct Options {
  Policy policy = Policy::Greedy;
  Budget budget;
  int playerLevel = 0;   // the level at the start of every game
  int milestones = 0;    // the milestones reached before every game
  model::Opening opening = model::Opening::Refill;
  int64_t maxMoves = 100000;  // a game stops here (and counts as cut off)
};

struct GameResult {
  uint64_t seed = 0;
  int64_t score = 0;
  int64_t moves = 0;     // every move, power-ups included
  int64_t highest = 0;   // the highest tile value the game made
  int playerLevel = 0;   // at the end
  model::MoveCounts counts;
  bool cutOff = false;
};

// Game `index` of a run on `runSeed`.
uint64_t GameSeed(uint64_t runSeed, uint64_t index);

// One whole game; `record`, when given, receives its replay (each move a
// second after the one before).
GameResult PlayGame(uint64_t seed, const Options& options, model::Replay* record = nullptr);

// `games` games of a run on `runSeed`, on `threads` threads; the results,
// in game order, do not depend on the number of threads.
std::vector<GameResult> PlayGames(uint64_t runSeed, int64_t games, int threads, const Options& options);

// The distributions of scores, game lengths, highest tiles and power-up
// uses, as the simulator prints them.
std::string Summary(const std::vector<GameResult>& results, const Options& options);

// One line a game, with a header line.
void WriteCsv(std::ostream& out, const std::vector<GameResult>& results);

}  // namespace sim
