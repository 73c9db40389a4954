// cindral-play-game: one bound game of a player, as an upload's body
// carries it, for trying a service by hand and for scripts/deploy-test.sh.
//
//   cindral-play-game PLAYER_ID GAME [MOVES]
//
// prints {"score": S, "replay": "cindral-replay 2 ..."}: game number GAME
// of the player, played by the first legal two-tile chain in cell order
// for at most MOVES moves (all of them by default).
#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "server/tools/PlayedGame.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: cindral-play-game PLAYER_ID GAME [MOVES]\n";
    return 2;
  }
  char* end = nullptr;
  errno = 0;
  const unsigned long long game = std::strtoull(argv[2], &end, 10);
  if (errno != 0 || *end != '\0' || game == 0 || argv[2][0] == '-') {
    std::cerr << "cindral-play-game: GAME is a number from 1\n";
    return 2;
  }
  unsigned long long moves = 1000000;
  if (argc == 4) {
    errno = 0;
    moves = std::strtoull(argv[3], &end, 10);
    if (errno != 0 || *end != '\0' || argv[3][0] == '-') {
      std::cerr << "cindral-play-game: MOVES is a number\n";
      return 2;
    }
  }
  const leaderboard::PlayedGame g = leaderboard::PlayFirstChains(argv[1], game, moves);
  std::cout << nlohmann::json{{"score", g.score}, {"replay", g.Text()}}.dump() << "\n";
  return 0;
}
