// The end of a game: when no tile has an equal neighbour, a wave runs over
// the board and the game finishes.
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "engine/PreferenceStore.h"

using engine::Prefs;

void Game::CheckEnd(bool /*isTip*/) {
  // Once the end is found the board takes no input, so nothing can queue a
  // second finish.
  if (IsEnding() || rules::HasEqualNeighbours(Grid())) return;
  // No move is left: a wave runs over the board in a snake, then the game ends.
  int k = 0;
  for (int y = 0; y < cellSizeY; ++y)
    for (int i = 0; i < cellSizeX; ++i) {
      const int x = (y % 2 == 0) ? i : cellSizeX - 1 - i;
      if (Dot* d = dots[x][y]) d->PlayTipScale(static_cast<float>(k) * 0.02f, false, 1.5f);
      ++k;
    }
  gameFinished_ = false;
  Invoke("GameFinish", 0.36f + 0.02f * 35);
}

void Game::GameFinish() {
  // A game finishes once: a call while the end is pending takes its place,
  // and a second call for the same game does nothing.
  CancelInvoke("GameFinish");
  if (gameFinished_) return;
  gameFinished_ = true;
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
