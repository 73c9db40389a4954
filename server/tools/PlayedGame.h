// Games for the service's tests and the deployment's: a bound game of a
// player played on the board's pure model by the plainest rule there is
// (the first legal two-tile chain in cell order), recorded as its replay.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "board/model/Replay.h"

namespace leaderboard {

struct PlayedGame {
  model::Replay replay;
  int64_t score = 0;  // the score its moves make
  std::string Text() const { return replay.ToText(); }
};

// Game number `game` of `playerId` (its seed derived from the two), played
// for at most `moves` moves or until the board has none.
PlayedGame PlayFirstChains(const std::string& playerId, uint64_t game, size_t moves);

// The two-tile chains legal on `board`, in cell order.
std::vector<std::array<model::Cell, 2>> LegalPairs(const model::BoardModel& board);

}  // namespace leaderboard
