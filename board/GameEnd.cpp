// The end of a game: when no tile has an equal neighbour, a wave runs over
// the board and the game finishes. The finished board stays, stopped, so a
// revive, a rescue or a continue goes on with the tiles the player lost; the
// next board is dealt when a new game starts.
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "engine/PreferenceStore.h"

using engine::Prefs;

void Game::CheckEnd(bool /*isTip*/) {
  // Once the end is found the board takes no input, so nothing can queue a
  // second finish; a finished board is judged again only once it plays on.
  if (IsEnding() || gameFinished_ || rules::HasEqualNeighbours(Grid())) return;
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
  // A game finishes once: a call while the end is pending takes its place,
  // and a second call for the same game does nothing.
  CancelInvoke("GameFinish");
  if (gameFinished_) return;
  gameFinished_ = true;
  status = PLAYSTATUS::STOP;
  // A chain pressed during the wave ends with the game, and a release while
  // play is stopped is not heard. Nothing of the last move can be undone
  // and no power-up mode outlives the game.
  ClearLine(false, -1);
  ClearTipStatus();
  DropUndoSnapshot();
  ResetAllDotScales();
  // The next deal is due: the next board started without a kept game is a
  // fresh full one (a revive, a rescue or a continue clears the flag again).
  Prefs().SetInt(PrefKeys::IsGuide1, 1);
  if (listener) listener->GameFinish();
}

void Game::PlayOn() {
  // The same game goes on, on its own board: no deal is due any more.
  gameFinished_ = false;
  Prefs().SetInt(PrefKeys::IsGuide1, 0);
  status = PLAYSTATUS::RUN;
}

int Game::RescueBoard(int n) {
  if (dots.empty() || IsEnding()) return 0;
  PlayOn();
  const int cleared = ClearRandomTiles(n);
  FillDots(false);
  return cleared;
}
