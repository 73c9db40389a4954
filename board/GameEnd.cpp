// The end of a game: when no tile has an equal neighbour, a wave runs over
// the board and the game finishes. The power-ups join here.
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "engine/PreferenceStore.h"

using engine::Prefs;

void Game::ClearTipStatus() {
  tipStatus = TIPSTATUS::NONE;
  for (auto& column : dots)
    for (Dot* d : column)
      if (d) d->StopTip();
}

void Game::CheckEnd(bool /*isTip*/) {
  if (rules::HasEqualNeighbours(Grid())) return;
  // No move is left: a wave runs over the board in a snake, then the game ends.
  int k = 0;
  for (int y = 0; y < cellSizeY; ++y)
    for (int i = 0; i < cellSizeX; ++i) {
      const int x = (y % 2 == 0) ? i : cellSizeX - 1 - i;
      if (Dot* d = dots[x][y]) d->PlayTipScale(static_cast<float>(k) * 0.02f, false, 1.5f);
      ++k;
    }
  Invoke("GameFinish", 0.36f + 0.02f * 35);
}

void Game::GameFinish() {
  status = PLAYSTATUS::STOP;
  // A chain pressed during the wave ends with the game: its tiles go back to
  // the pool for the next deal, and a release while play is stopped is not
  // heard.
  ClearLine(false, -1);
  if (listener) listener->GameFinish();
  Prefs().SetInt(PrefKeys::IsGuide1, 1);
  FillDots(false);
  ResetAllDotScales();
}
