// The power-ups on the board: the hint lights the tiles that can merge, the
// hammer removes one tapped tile, and the undo reverses the last merge or
// hammer blow. Also the revive's rearranged board and the board controls of
// the scene (a fresh deal, a restart from the saved board, clearing random
// tiles for a rescue).
#include <optional>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

using engine::Prefs;
using engine::Vec2;

namespace {

rules::Cell CellOf(Vec2 mPos) {
  return {static_cast<int>(mPos.x), static_cast<int>(mPos.y)};
}

// One use off a stock; a stock never goes below nothing.
void Spend(int (RewardInventory::*get)() const, void (RewardInventory::*set)(int), const char* what) {
  RewardInventory* stocks = RewardInventory::instance;
  if (!stocks) {
    engine::Log::Warning(std::string("There are no power-up stocks: the ") + what + " is not counted.");
    return;
  }
  const int count = (stocks->*get)();
  (stocks->*set)(count > 0 ? count - 1 : 0);
}

}  // namespace

void Game::ClearTipStatus() {
  tipStatus = TIPSTATUS::NONE;
  for (auto& column : dots)
    for (Dot* d : column)
      if (d) d->StopTip();
}

void Game::DropUndoSnapshot() {
  undoDotTarget.reset();
  undoDotList.reset();
  undoScore = 0;
}

bool Game::TipLight() {
  if (dots.empty() || IsEnding() || ChainHeld()) return false;
  // A hammer mode's shaking stops first: the hint replaces it.
  ClearTipStatus();
  tipStatus = TIPSTATUS::LIGHT;
  for (const rules::Cell c : rules::HintCells(Grid())) dots[c.x][c.y]->PlayTipScale(0, true, 1.12f);
  return true;
}

bool Game::TipRemove() {
  if (dots.empty() || IsEnding() || ChainHeld()) return false;
  // A hint's pulse stops first, so every tile shakes from its resting size.
  ClearTipStatus();
  tipStatus = TIPSTATUS::REMOVE;
  for (auto& column : dots)
    for (Dot* d : column)
      if (d) d->PlayWarningShake();
  return true;
}

void Game::HammerTap(Vec2 pos) {
  // Only a short tap strikes; a longer press, an empty cell or a miss keeps
  // hammer mode and spends nothing.
  if (GetScene().Clock().realTime - static_cast<double>(touchTime) > 0.2) return;
  int x, y;
  if (!PointToCell(pos, x, y)) return;
  Dot* hit = dots[x][y];
  if (!hit) return;
  undoDotTarget.reset();
  undoDotList = std::vector<SimpleDot>{{hit->numberLevel, hit->mPos}};
  undoScore = 0;
  holdTouchTim = 0.2f;
  ClearTipStatus();
  hit->PlayGoneScale(0);
  hit->PlayBlow();
  dots[x][y] = nullptr;
  FillDots(false);
  Spend(&RewardInventory::tipRemoveCount, &RewardInventory::tipRemoveCount, "hammer");
  if (listener) listener->FinishRemove();
}

bool Game::TipUndo() {
  if (dots.empty() || IsEnding() || ChainHeld() || !undoDotList || undoDotList->empty()) return false;
  std::optional<rules::CellLevel> merged;
  if (undoDotTarget) merged = rules::CellLevel{CellOf(undoDotTarget->mPos), undoDotTarget->numberLevel};
  std::vector<rules::CellLevel> removed;
  for (const SimpleDot& s : *undoDotList) removed.push_back({CellOf(s.mPos), s.numberLevel});
  // After a merge the tiles come back out of the merged tile's old cell;
  // after a hammer blow the tile grows again where it was.
  const Vec2 mergedCentre = merged ? CellCenter(merged->cell.x, merged->cell.y) : Vec2{0, 0};

  const int top = cellSizeY - 1;
  for (const rules::UndoStep& step : rules::UndoSteps(Grid(), merged, removed)) {
    const int x = step.cell.x, y = step.cell.y;
    if (!InBoard(x, y)) continue;
    const float waitTim = 0.1f * static_cast<float>(step.columnOrder);
    if (step.kind == rules::UndoStep::Kind::Restore) {
      if (dots[x][y]) dots[x][y]->UpdateNumLevel(step.level);
      continue;
    }
    // Lift the column from row y: the top tile leaves the board upwards
    // and returns to the pool on arrival, the others move up one row.
    if (Dot* leaving = dots[x][top]) {
      dots[x][top] = nullptr;
      leaving->mPos.y = static_cast<float>(cellSizeY + 1);
      leaving->UpdatePos(waitTim, nullptr, true);
    }
    for (int k = top - 1; k >= y; --k) {
      Dot* d = dots[x][k];
      dots[x][k] = nullptr;
      dots[x][k + 1] = d;
      if (!d) continue;
      d->mPos.y = static_cast<float>(k + 1);
      d->UpdatePos(waitTim, nullptr, false);
    }
    Dot* back = NewDot(step.level, x, y, merged ? mergedCentre : CellCenter(x, y));
    if (!back) continue;
    dots[x][y] = back;
    if (merged) {
      back->UpdatePos(waitTim, nullptr, false);
      back->LowSiblingIndex();
    } else {
      back->PlayBornScale(waitTim);
    }
  }
  Spend(&RewardInventory::tipUndoCount, &RewardInventory::tipUndoCount, "undo");
  if (listener) listener->AddScore(undoScore);
  DropUndoSnapshot();
  return true;
}

bool Game::Revive() {
  if (dots.empty() || IsEnding()) return false;
  ClearLine(false, -1);
  DropUndoSnapshot();
  const std::vector<rules::Move> moves = rules::ReviveMoves(Grid());
  std::vector<std::vector<Dot*>> placed(dots.size(), std::vector<Dot*>(static_cast<size_t>(cellSizeY), nullptr));
  for (const rules::Move& m : moves) {
    if (!InBoard(m.from.x, m.from.y) || !InBoard(m.to.x, m.to.y)) continue;
    Dot* d = dots[m.from.x][m.from.y];
    if (!d) continue;
    placed[m.to.x][m.to.y] = d;
    d->mPos = {static_cast<float>(m.to.x), static_cast<float>(m.to.y)};
    d->UpdatePos(0, nullptr, false);
  }
  for (size_t x = 0; x < dots.size(); ++x) dots[x] = placed[x];
  PlayOn();
  holdTouchTim = 0.2f;
  return true;
}

void Game::OnResetButtonPressed() {
  if (dots.empty() || IsEnding()) return;
  ClearLine(false, -1);
  Prefs().SetInt(PrefKeys::IsGuide1, 1);
  FillDots(false);
}

void Game::CancelPanel() {
  if (IsEnding()) return;
  Prefs().SetInt(PrefKeys::IsGuide1, 0);
  FillDots(false);
  GameInit();
}

int Game::ClearRandomTiles(int n) {
  if (dots.empty()) return 0;
  ClearLine(false, -1);
  const std::vector<rules::Cell> cells = rules::RandomTiles(Grid(), n);
  for (const rules::Cell c : cells) {
    Dot* d = dots[c.x][c.y];
    dots[c.x][c.y] = nullptr;
    d->Clear(false);
  }
  if (!cells.empty()) DropUndoSnapshot();
  return static_cast<int>(cells.size());
}
