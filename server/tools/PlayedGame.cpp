/*
 * Plays a game by a fixed rule and records it: the board's own check lists the legal pairs, the
 * first is played, and the move joins the replay only after the board has accepted it.
 */
#include "server/tools/PlayedGame.h"

#include <stdexcept>

namespace leaderboard {

std::vector<std::array<model::Cell, 2>> LegalPairs(const model::BoardModel& board) {
  std::vector<std::array<model::Cell, 2>> pairs;
  for (int a = 0; a < model::kCells; ++a)
    for (int b = 0; b < model::kCells; ++b) {
      // Rows run fastest within an index: 0 is {0, 0} and kRows is {1, 0}. Both orders of a pair
      // are tried, since a chain has a direction.
      const std::array<model::Cell, 2> pair = {model::Cell{a / model::kRows, a % model::kRows},
                                               model::Cell{b / model::kRows, b % model::kRows}};
      if (board.CheckChain(pair) == model::Verdict::Ok) pairs.push_back(pair);
    }
  return pairs;
}

PlayedGame PlayFirstChains(const std::string& playerId, uint64_t game, size_t moves) {
  PlayedGame g;
  g.replay.start =
      model::GameStart(model::PlayerGameSeed(playerId, game), 0, 0, model::Opening::Refill, playerId, game);
  model::BoardModel board = model::BoardModel::NewGame(g.replay.start);
  for (size_t m = 0; m < moves; ++m) {
    const auto pairs = LegalPairs(board);
    if (pairs.empty()) break;
    if (board.Chain(pairs.front()) != model::Verdict::Ok) throw std::logic_error("a legal chain was refused");
    // The last argument runs 300, 307 up to 993 at m = 99, then starts again at 300.
    g.replay.Add(model::MoveKind::Chain, pairs.front(), static_cast<uint32_t>(300 + 7 * (m % 100)));
  }
  g.score = board.Score();
  return g;
}

}  // namespace leaderboard
