// The guided first game (the tutorial's scripted boards).
#include "board/Game.h"

void Game::GuideFill() {
  // The guided first game builds its own board once it lands.
  FillDots(true);
}
