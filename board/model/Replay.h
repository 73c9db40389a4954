// A game as its seed and its moves: a compact, versioned text form, its
// parser, and the verifier that plays the moves again on the pure model.
//
// The text (version 2) is whitespace-separated tokens. First the header:
//
//   cindral-replay 2 player=<id>|- game=<n> seed=<0..2^64-1> level=<int>
//                    milestones=<0..31> deal=refill|mix
//
// the format version; whose game it is: the player's id at the leaderboard
// service (1 to 64 of 0-9, a-f and -; "-" for a game started before the
// player had one) and the game's number among theirs (0 with no id); the
// game's seed, the player's level at the start, how many milestones the
// player had reached before and how the first board was dealt (GameStart).
// Version 1, which had no player and no game number, is no longer read.
// Then one
// token per move, each with the milliseconds since the move before it (the
// first: since the deal), which the verifier ignores:
//
//   c<cells>@<ms>   a chain through two or more cells, each as its column
//                   and row digits (c0001@850: (0,0) then (0,1))
//   h<cell>@<ms>    a hammer blow on one cell
//   u@<ms>          the undo       v@<ms>  the revive
//   r@<ms>          the rescue     g@<ms>  the continue
//
// Numbers are plain decimal digits without leading zeros (a level may have
// a minus sign). The writer puts the header on its own line and 16 moves a
// line after it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "board/model/BoardModel.h"

namespace model {

inline constexpr int kReplayVersion = 2;

struct ReplayMove {
  MoveKind kind = MoveKind::Chain;
  uint32_t millis = 0;      // since the move before
  uint32_t firstCell = 0;   // its cells in Replay::cells
  uint32_t cellCount = 0;
  bool operator==(const ReplayMove&) const = default;
};

class Replay {
 public:
  GameStart start;
  std::vector<ReplayMove> moves;
  std::vector<Cell> cells;  // the cells of every chain and hammer blow, in order

  // Appends a move (`cells`: a chain's cells, a hammer's one cell; none for
  // the others).
  void Add(MoveKind kind, std::span<const Cell> moveCells, uint32_t millis);
  std::span<const Cell> CellsOf(const ReplayMove& move) const;
  // The text form (the header line, then the moves).
  std::string ToText() const;
  // The same with only the first `moveCount` moves.
  std::string ToText(size_t moveCount) const;
  // One move's token.
  std::string TokenOf(const ReplayMove& move) const;
  bool operator==(const Replay&) const = default;
};

// Where a text is not a replay: the first token that fails (counted from 1
// over the whole text, header included), its first characters, and why.
struct ReplayError {
  size_t token = 0;
  std::string text;
  std::string reason;
  // "token 4 (\"level=x\"): the level is not a number".
  std::string ToString() const;
};

// The replay in `text`, or none (and why, in `error`) when the text is not
// one: every token is checked, its form, its range, the header's order and
// the version. Whether the moves are legal is the verifier's question.
std::optional<Replay> ParseReplay(std::string_view text, ReplayError* error = nullptr);

// A replay played again: the board after the last legal move, and the first
// move that was not legal (counted from 1; 0 when every move was).
struct Verification {
  BoardModel board;
  size_t failedMove = 0;
  Verdict verdict = Verdict::Ok;
  bool Legal() const { return failedMove == 0; }
};
Verification VerifyReplay(const Replay& replay);

// The state of a game as text, for comparing two runs of it: the score, the
// level and milestones, the move counts, the highest tile, whether it is
// over and can be undone, the random stream's position and the 35 levels.
std::string StateText(const BoardModel& board);

}  // namespace model
