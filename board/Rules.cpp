#include "board/Rules.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Random.h"

namespace rules {

bool Neighbour(int columns, int rows, int x, int y, int k, int& nx, int& ny) {
  const int dx = kArrow[k][0], dy = kArrow[k][1];
  nx = x + dx;
  ny = y + dy + ((x % 2 == 1 && dx != 0) ? 1 : 0);
  return nx >= 0 && nx < columns && ny >= 0 && ny < rows;
}

bool AreNeighbours(int columns, int rows, int x1, int y1, int x2, int y2) {
  for (int k = 0; k < 6; ++k) {
    int nx, ny;
    if (Neighbour(columns, rows, x1, y1, k, nx, ny) && nx == x2 && ny == y2) return true;
  }
  return false;
}

int64_t ValueOfLevel(int level) {
  if (level < 0) return 1;
  if (level >= 62) return std::numeric_limits<int64_t>::max();
  return int64_t{1} << (level + 1);
}

int NextLevel(int level) { return level < std::numeric_limits<int>::max() ? level + 1 : level; }

int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > std::numeric_limits<int64_t>::max() - b) return std::numeric_limits<int64_t>::max();
  return a + b;
}

LinkLevels LinkLevelsFor(int lastLevel, size_t chainLength) {
  return {lastLevel, chainLength > 1 ? NextLevel(lastLevel) : lastLevel};
}

int MergedLevel(int64_t sum) {
  if (sum < 1) return -1;
  int l = -1;
  for (uint64_t u = static_cast<uint64_t>(sum); u; u >>= 1) ++l;
  return l;
}

Praise PraiseFor(size_t n, int64_t highest) {
  int X = 9, Y = 12;
  if (highest >= 1000000000LL) {
    Y = 11;
  } else if (highest >= 1000000) {
    X = 8;
  } else if (highest >= 10000) {
    Y = 11;
  }
  const int len = static_cast<int>(std::min<size_t>(n, 1000));
  if (len == 6) return Praise::Great;
  if (len >= 7 && len <= X - 1) return Praise::Awesome;
  if (len >= X && len <= Y - 1) return Praise::Amazing;
  if (len >= Y) return Praise::OhWow;
  return Praise::None;
}

int CoinsFor(Praise praise) {
  switch (praise) {
    case Praise::Great:
      return 1;
    case Praise::Awesome:
      return 5;
    case Praise::Amazing:
      return 10;
    case Praise::OhWow:
      return 25;
    case Praise::None:
      break;
  }
  return 0;
}

int DynamicMinSpawnLevel(int h) {
  if (h > 7) return 6;
  if (h == 6 || h == 7) return 5;
  if (h == 4 || h == 5) return 4;
  return 3;
}

int WeightedRandomLevel(int minLevel, int maxLevel) {
  if (maxLevel < minLevel) maxLevel = minLevel + 2;
  const float r = engine::Random::value();
  const int span = maxLevel - minLevel;
  if (span <= 2) {
    if (r < 0.6f) return minLevel;
    if (r < 0.9f) return minLevel + 1;
    return minLevel + 2;
  }
  if (span <= 4) {
    if (r < 0.4f) return minLevel;
    if (r < 0.7f) return minLevel + 1;
    if (r < 0.85f) return minLevel + 2;
    if (r < 0.95f) return minLevel + 3;
    return minLevel + 4;
  }
  if (r < 0.3f) return minLevel;
  if (r < 0.55f) return minLevel + 1;
  if (r < 0.75f) return minLevel + 2;
  if (r < 0.9f) return minLevel + 3;
  return engine::Random::Range(minLevel + 4, maxLevel + 1);
}

SpawnRange RefillRange(int highestLevel, int playerLevel) {
  const int maxLevel = 6 + std::clamp(playerLevel / 2, -4, 4);
  const int g = static_cast<int>(std::floor(static_cast<double>(highestLevel) * 0.4));
  return {g < 2 ? 2 : std::min(g, maxLevel), maxLevel};
}

std::vector<Fall> Gravity(const LevelGrid& grid) {
  std::vector<Fall> falls;
  for (int x = 0; x < grid.columns; ++x) {
    std::vector<bool> occupied(static_cast<size_t>(grid.rows));
    for (int y = 0; y < grid.rows; ++y) occupied[static_cast<size_t>(y)] = grid.At(x, y) != LevelGrid::kEmpty;
    int spawnIndex = 1;
    for (int y = 0; y < grid.rows; ++y) {
      if (occupied[static_cast<size_t>(y)]) continue;
      int from = -1;
      for (int k = y + 1; k < grid.rows; ++k)
        if (occupied[static_cast<size_t>(k)]) {
          from = k;
          occupied[static_cast<size_t>(k)] = false;
          break;
        }
      occupied[static_cast<size_t>(y)] = true;
      falls.push_back({x, y, from, from < 0 ? spawnIndex++ : 0});
    }
  }
  return falls;
}

bool HasEqualNeighbours(const LevelGrid& grid) {
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y) {
      const int level = grid.At(x, y);
      if (level == LevelGrid::kEmpty) continue;
      for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (Neighbour(grid.columns, grid.rows, x, y, k, nx, ny) && grid.At(nx, ny) == level) return true;
      }
    }
  return false;
}

std::vector<Cell> HintCells(const LevelGrid& grid) {
  std::vector<Cell> lit;
  std::vector<bool> isLit(grid.levels.size(), false);
  const auto light = [&](int x, int y) {
    const size_t i = static_cast<size_t>(x * grid.rows + y);
    if (isLit[i]) return;
    isLit[i] = true;
    lit.push_back({x, y});
  };
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y) {
      const int level = grid.At(x, y);
      if (level == LevelGrid::kEmpty || isLit[static_cast<size_t>(x * grid.rows + y)]) continue;
      for (int k = 0; k < 6; ++k) {
        int nx, ny;
        if (!Neighbour(grid.columns, grid.rows, x, y, k, nx, ny) || grid.At(nx, ny) != level) continue;
        light(x, y);
        light(nx, ny);
      }
    }
  return lit;
}

std::vector<Cell> SnakeCells(int columns, int rows) {
  std::vector<Cell> cells;
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < columns; ++i) cells.push_back({y % 2 == 0 ? i : columns - 1 - i, y});
  return cells;
}

std::vector<Move> ReviveMoves(const LevelGrid& grid) {
  std::vector<CellLevel> tiles;
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty) tiles.push_back({{x, y}, grid.At(x, y)});
  std::stable_sort(tiles.begin(), tiles.end(),
                   [](const CellLevel& a, const CellLevel& b) { return a.level > b.level; });
  const std::vector<Cell> snake = SnakeCells(grid.columns, grid.rows);
  std::vector<Move> moves;
  for (size_t i = 0; i < tiles.size() && i < snake.size(); ++i) moves.push_back({tiles[i].cell, snake[i]});
  return moves;
}

std::vector<UndoStep> UndoSteps(const LevelGrid& grid, const std::optional<CellLevel>& merged,
                                const std::vector<CellLevel>& removed) {
  std::vector<UndoStep> steps;
  LevelGrid now = grid;
  int changedColumns = 0;
  for (int x = 0; x < now.columns; ++x) {
    bool changed = false;
    for (int y = 0; y < now.rows; ++y) {
      if (now.At(x, y) == LevelGrid::kEmpty) continue;  // no tile to look at
      const Cell here{x, y};
      std::optional<UndoStep> step;
      if (merged && merged->cell == here) {
        step = UndoStep{UndoStep::Kind::Restore, here, merged->level, changedColumns};
      } else {
        for (const CellLevel& r : removed)
          if (r.cell == here) {
            step = UndoStep{UndoStep::Kind::Lift, here, r.level, changedColumns};
            break;
          }
      }
      if (!step) continue;
      ApplyUndoStep(now, *step);
      steps.push_back(*step);
      changed = true;
    }
    if (changed) ++changedColumns;
  }
  return steps;
}

void ApplyUndoStep(LevelGrid& grid, const UndoStep& step) {
  const int x = step.cell.x, y = step.cell.y;
  if (!grid.InBoard(x, y)) return;
  if (step.kind == UndoStep::Kind::Lift)
    for (int k = grid.rows - 1; k > y; --k) grid.At(x, k) = grid.At(x, k - 1);
  grid.At(x, y) = step.level;
}

std::vector<Cell> RandomTiles(const LevelGrid& grid, int n) {
  std::vector<Cell> occupied;
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty) occupied.push_back({x, y});
  if (n <= 0) return {};
  if (static_cast<size_t>(n) >= occupied.size()) return occupied;
  std::vector<Cell> picked;
  while (picked.size() < static_cast<size_t>(n)) {
    const auto i = static_cast<size_t>(engine::Random::Range(0, static_cast<int>(occupied.size())));
    picked.push_back(occupied[i]);
    occupied.erase(occupied.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return picked;
}

// ---------------------------------------------------------------- crowns

std::vector<Cell> CrownCells(const LevelGrid& grid) {
  int64_t top = 0;
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty) {
        const int64_t v = ValueOfLevel(grid.At(x, y));
        if (v >= kCrownValue && v > top) top = v;
      }
  std::vector<Cell> out;
  if (top == 0) return out;
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty && ValueOfLevel(grid.At(x, y)) == top) out.push_back({x, y});
  return out;
}

// ----------------------------------------------------------- the tutorial

std::vector<CellLevel> GuideBoard(int step) {
  // A few tiles across the middle row (row 3), each chain one idea longer:
  // two equal tiles; the next power of two joins; four equal tiles; a
  // climbing chain.
  switch (step) {
    case 0:
      return {{{2, 4}, 0}, {{2, 3}, 0}};
    case 1:
      return {{{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 1}};
    case 2:
      return {{{0, 3}, 0}, {{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 0}};
    case 3:
      return {{{0, 3}, 0}, {{1, 3}, 0}, {{2, 3}, 0}, {{3, 3}, 1}, {{4, 3}, 2}};
    default:
      return {};
  }
}

std::optional<HandPoint> GuideHandAt(float t, size_t count) {
  if (count < 2 || !(t >= 0)) return std::nullopt;
  t = std::min(t, kGuideHandPath);
  const float step = kGuideHandPath / static_cast<float>(count);
  const float along = t / step;
  const size_t i = std::max<size_t>(1, static_cast<size_t>(std::ceil(along)));
  if (i >= count) return std::nullopt;
  return HandPoint{i - 1, std::clamp(along - static_cast<float>(i) + 1.f, 0.f, 1.f)};
}

}  // namespace rules
