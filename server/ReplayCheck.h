// The check of an upload's replay: the service plays the game again on the
// board's own model (board/model/) and keeps the score only when the game
// is this player's, every move is legal and the moves make that score.
//
// A replay is the player's when its header names the player's id and a
// game number, and its seed is the one the model derives from the two
// (model::PlayerGameSeed): a copy of another player's game names that
// player, and a game dealt again and again on seeds of its own choosing
// has a seed that is no game's of this player. A game started before the
// player had an id here has neither and is not ranked (docs/leaderboard.md).
// A game still running is checked as far as it has gone: its score so far
// must be the one sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace leaderboard {

struct ReplayCheck {
  // Why the replay was refused, as one word; empty when it makes the score.
  //   malformed     the text is not a replay (`move` names a move token
  //                 that does not read; 0 for the header)
  //   version       a format version this service does not read
  //   unbound       a game started before the player had an id here
  //   player        another player's game
  //   seed          a seed that is not the named game's of this player
  //   game-number   a game number past the largest this service keeps
  //   illegal-move  move `move` is not legal where it is played
  //   score         every move is legal, but they make another score
  std::string reason;
  std::string message;
  // The first move that fails, counted from 1 (0 when no one move does).
  size_t move = 0;
  // The game's number and moves, and the score its moves make.
  uint64_t game = 0;
  size_t moves = 0;
  int64_t replayedScore = 0;

  bool Ok() const { return reason.empty(); }
  // The body of the 422 that refuses the upload:
  //   {"error": message, "reason": reason, "move": N,
  //    "replayedScore": S (when every move was legal)}
  nlohmann::json Body() const;
};

// Plays `text` again for the player `playerId` and compares the score it
// makes with `score`.
ReplayCheck CheckReplay(std::string_view text, const std::string& playerId, int64_t score);

}  // namespace leaderboard
