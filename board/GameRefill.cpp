// The board's spawn and refill, each drawn by the game's model: a restored
// board, the fixed mix of a fresh deal, or the gravity refill with weighted
// random levels (GameModel.cpp shows them as tiles).
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"

using engine::Prefs;

int Game::GetHighestTileLevel() const {
  int best = 0;
  for (const auto& column : dots)
    for (const Dot* d : column)
      if (d && d->numberLevel > best) best = d->numberLevel;
  return best;
}

void Game::FillDots(bool firstFill) {
  if (dots.empty()) return;
  const int isGuide1 = Prefs().GetInt(PrefKeys::IsGuide1, 1);
  const auto& saved = GameUser::Instance().lastGames;
  const int total = cellSizeX * cellSizeY;
  if (firstFill && static_cast<int>(saved.size()) == total && !isGuide) {
    RestoreKeptGame();
    return;
  }
  if (!firstFill && isGuide1 == 1) {
    Prefs().SetInt(PrefKeys::IsGuide1, 0);
    if (!model_ || isGuide) {
      // No game on the board yet: this deal starts one.
      StartGame(model::Opening::Mix);
      return;
    }
    // The reset control: a fresh deal of the fixed mix in the same game.
    // Nothing of the old board can be undone, and a hint or the hammer
    // running on it ends with it.
    engine::Log::Info("First Fill=true+not laoding previous state");
    ClearTipStatus();
    ClearAllDots();
    model_->Deal(&changes_);
    StopRecording("a fresh deal");
    MirrorUndo();
    ShowWholeBoard(changes_);
    holdTouchTim += 0.5f;
    UpdateHighestBlock();
    UpdateCrownStatus();
    ResetAllDotScales();
    return;
  }
  if (isGuide) {
    // A tutorial board's holes (nothing in the tutorial makes any) take
    // tiles of the step's level.
    engine::Log::Info("Normal Fill Logic");
    int largestJ = 0, j = 0, column = -1;
    for (const rules::Fall& fall : rules::Gravity(Grid())) {
      if (fall.x != column) {
        column = fall.x;
        j = 0;
      }
      Dot* tile = nullptr;
      if (fall.fromRow >= 0) {
        tile = dots[fall.x][fall.fromRow];
        dots[fall.x][fall.fromRow] = nullptr;
        tile->mPos.y = static_cast<float>(fall.toRow);
      } else {
        engine::Vec2 start = SpawnPos(fall.x, cellSizeY + fall.spawnIndex);
        // A tile of the column still on its way down from the last refill
        // keeps its place: the new one starts above it.
        if (const Dot* below = fall.toRow > 0 ? dots[fall.x][fall.toRow - 1] : nullptr)
          start.y = std::max(start.y, below->Position().y + cellHeight);
        tile = NewDot(std::min(GameUser::Instance().guideStep, 3), fall.x, fall.toRow, start);
        if (!tile) continue;
      }
      dots[fall.x][fall.toRow] = tile;
      tile->UpdatePos(static_cast<float>(j) * 0.1f, nullptr, false);
      tile->restsOnTileBelow = true;
      ++j;
      largestJ = std::max(largestJ, j);
    }
    holdTouchTim += 0.1f * static_cast<float>(largestJ) + 0.12f;
    UpdateHighestBlock();
    ResetAllDotScales();
    return;
  }
  // The holes of the game's board fill as after a move; holes only a
  // change outside the moves made.
  ModelOfView().FillHoles(&changes_);
  if (!changes_.drops.empty()) StopRecording("its holes were filled");
  ShowRefill(changes_);
}

void Game::RemoveOneRandomDotAndRefill() {
  if (dots.empty()) return;
  std::vector<std::pair<int, int>> occupied;
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y)
      if (dots[x][y]) occupied.emplace_back(x, y);
  if (occupied.empty()) return;
  const auto [x, y] = occupied[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(occupied.size())))];
  Dot* d = dots[x][y];
  dots[x][y] = nullptr;
  d->PlayGoneScale(0);
  if (!isGuide) {
    ModelOfView().Edit({x, y}, -1);
    StopRecording("a tile was removed");
    MirrorUndo();
  }
  FillDots(false);
}
