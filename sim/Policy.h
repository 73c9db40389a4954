// How the balancing simulator picks its chains on the pure model: every
// legal chain of at most eight tiles, walked in cell order (cells numbered
// column by column, as the board's levels), and the one the policy wants.
#pragma once

#include <cstdint>
#include <span>

#include "board/model/BoardModel.h"

namespace sim {

// The longest chain the policies look at.
inline constexpr int kMaxChain = 8;

struct Chain {
  model::Cell cells[kMaxChain];
  int size = 0;
  std::span<const model::Cell> Cells() const { return {cells, static_cast<size_t>(size)}; }
};

// The legal chain of at most kMaxChain tiles whose merge adds most to the
// score, the first in cell order among those that add as much (a chain
// before its own extensions); false when the board has no move.
bool GreedyChain(const model::BoardModel& board, Chain& out);

// A legal chain of at most kMaxChain tiles, each one equally likely, drawn
// from `draws`; false when the board has no move.
bool RandomChain(const model::BoardModel& board, model::RandomStream& draws, Chain& out);

// How many legal chains of at most kMaxChain tiles the board has.
uint64_t CountChains(const model::BoardModel& board);

// How many pairs of touching tiles of the same level the board has.
int EqualPairs(const model::BoardModel& board);

}  // namespace sim
