// Crowns on the largest tiles and the milestone celebration. Until they
// arrive the board calls these at the right moments and they do nothing.
#include "board/Game.h"

void Game::UpdateCrownStatus() {
  // Crowns on the largest tiles arrive with the milestone celebration.
}

void Game::ActivateConfettiAndObject() {
  // The milestone celebration and the level rise arrive with the crowns.
}
