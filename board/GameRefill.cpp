// The board's spawn and refill: a restored board, the fixed mix of a fresh
// deal, or the gravity refill with weighted random levels.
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

int Game::NewTileLevel() const {
  // The guide step itself serves as the level, capped at 3, so step 5 still gives level 3.
  if (isGuide) return std::min(GameUser::Instance().guideStep, 3);
  // The range is worked out afresh for each tile. FillDots puts every tile into the grid before
  // asking for the next level, so tiles just placed count towards the highest.
  const rules::SpawnRange range = rules::RefillRange(GetHighestTileLevel(), Prefs().GetInt(PrefKeys::PlayerLevel, 0));
  return GetWeightedRandomLevel(range.minLevel, range.maxLevel);
}

void Game::FillDots(bool firstFill) {
  if (dots.empty()) return;
  const int isGuide1 = Prefs().GetInt(PrefKeys::IsGuide1, 1);
  const auto& saved = GameUser::Instance().lastGames;
  const int total = cellSizeX * cellSizeY;
  if (firstFill && static_cast<int>(saved.size()) == total) {
    engine::Log::Info("Loading saved game state... (firstFill = true)");
    for (int x = 0; x < cellSizeX; ++x)
      for (int y = 0; y < cellSizeY; ++y) {
        const int level = saved[static_cast<size_t>(x * cellSizeY + y)];
        if (level >= 0 && !dots[x][y]) dots[x][y] = NewDot(level, x, y, SpawnPos(x, cellSizeY + 1));
      }
    for (int x = 0; x < cellSizeX; ++x)
      for (int y = 0; y < cellSizeY; ++y)
        if (!dots[x][y])
          dots[x][y] = NewDot(GetWeightedRandomLevel(GetDynamicMinSpawnLevel(GetHighestTileLevel()), 2), x, y,
                              SpawnPos(x, cellSizeY + 1));
    holdTouchTim += 0.5f;
  } else if (!firstFill && isGuide1 == 1) {
    engine::Log::Info("First Fill=true+not laoding previous state");
    Prefs().SetInt(PrefKeys::IsGuide1, 0);
    // A new board: nothing of the old one can be undone, and a hint or the
    // hammer running on it ends with it.
    ClearTipStatus();
    DropUndoSnapshot();
    ClearAllDots();
    struct Cell {
      int x, y;
      engine::Uuid key;
    };
    std::vector<Cell> cells;
    for (int x = 0; x < cellSizeX; ++x)
      for (int y = 0; y < cellSizeY; ++y) cells.push_back({x, y, engine::Uuid::New()});
    std::sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) { return a.key.bytes < b.key.bytes; });
    const std::array<int, 6> counts = rules::FreshDealCounts(total);
    size_t next = 0;
    for (int level = 1; level <= 6; ++level)
      for (int k = 0; k < counts[static_cast<size_t>(level - 1)] && next < cells.size(); ++k, ++next) {
        const Cell& c = cells[next];
        dots[c.x][c.y] = NewDot(level, c.x, c.y, SpawnPos(c.x, cellSizeY + 1));
      }
    holdTouchTim += 0.5f;
  } else {
    engine::Log::Info("Normal Fill Logic");
    if (image1) image1->SetActive(false);
    // Tiles of a column start falling one after another, a tenth of a
    // second apart; the input lock waits for the longest column.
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
        tile = NewDot(NewTileLevel(), fall.x, fall.toRow, start);
        if (!tile) continue;
      }
      dots[fall.x][fall.toRow] = tile;
      tile->UpdatePos(static_cast<float>(j) * 0.1f, nullptr, false);
      tile->restsOnTileBelow = true;
      ++j;
      largestJ = std::max(largestJ, j);
    }
    holdTouchTim += 0.1f * static_cast<float>(largestJ) + 0.12f;
  }
  UpdateHighestBlock();
  UpdateCrownStatus();
  ResetAllDotScales();
}

void Game::RemoveOneRandomDotAndRefill() {
  std::vector<std::pair<int, int>> occupied;
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y)
      if (dots[x][y]) occupied.emplace_back(x, y);
  if (occupied.empty()) return;
  const auto [x, y] = occupied[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(occupied.size())))];
  Dot* d = dots[x][y];
  // The cell is emptied before the refill, which works from the grid and would otherwise find no
  // gap to close.
  dots[x][y] = nullptr;
  d->PlayGoneScale(0);
  FillDots(false);
}
