/*
 * Computes everything the game needs from a grid of levels without keeping any state: which cells
 * touch, what a chain is worth, how a refill falls, and what a revive or an undo moves. Gravity,
 * ReviveMoves and UndoSteps leave the grid they are given unchanged and return lists of steps.
 * ApplyUndoStep alone writes to a caller's grid, and UndoSteps runs it on a private copy, so each
 * step is found on the board its predecessors left.
 */
#include "board/model/BoardRules.h"

#include <algorithm>
#include <limits>

namespace rules {

// Writes nx and ny even when it returns false, so they are usable only after a true result. `k` is
// not checked and must be a valid kArrow index; HintCells passes 0 to 5.
bool Neighbour(int columns, int rows, int x, int y, int k, int& nx, int& ny) {
  const int dx = kArrow[k][0], dy = kArrow[k][1];
  nx = x + dx;
  ny = y + dy + ((x % 2 == 1 && dx != 0) ? 1 : 0);
  return nx >= 0 && nx < columns && ny >= 0 && ny < rows;
}

bool AreNeighbours(int columns, int rows, int x1, int y1, int x2, int y2) {
  if (x1 < 0 || x1 >= columns || y1 < 0 || y1 >= rows || x2 < 0 || x2 >= columns || y2 < 0 || y2 >= rows)
    return false;
  // In the same column the cells above and below; in a column beside it the
  // same row and the one below (from an even column) or above (from an odd
  // one, which stands half a cell higher): the six of kArrow.
  if (x1 == x2) return y2 == y1 + 1 || y2 == y1 - 1;
  if (x2 != x1 + 1 && x2 != x1 - 1) return false;
  // From (1,3) this accepts rows 3 and 4, from (2,3) rows 3 and 2. Columns side by side differ in
  // parity, so swapping the two cells gives the same answer.
  return y2 == y1 || y2 == (x1 % 2 == 1 ? y1 + 1 : y1 - 1);
}

// An empty board gives 0, the same as a board whose best tile is level 0; HighestValue tells holes
// apart.
int HighestLevel(const LevelGrid& grid) {
  int best = 0;
  for (int level : grid.levels) best = std::max(best, level);
  return best;
}

int64_t HighestValue(const LevelGrid& grid) {
  // A higher level is never worth less.
  bool any = false;
  int best = std::numeric_limits<int>::min();
  for (int level : grid.levels)
    if (level != LevelGrid::kEmpty) {
      any = true;
      best = std::max(best, level);
    }
  return any ? ValueOfLevel(best) : 0;
}

// While one tile is drawn both levels are the same, so the second tile must equal the first; from
// two tiles on the next level up is allowed as well.
LinkLevels LinkLevelsFor(int lastLevel, size_t chainLength) {
  return {lastLevel, chainLength > 1 ? NextLevel(lastLevel) : lastLevel};
}

// The base-two logarithm rounded down: 12 is shifted through 12, 6, 3 and 1, four passes from -1,
// which gives level 3.
int MergedLevel(int64_t sum) {
  if (sum < 1) return -1;
  int l = -1;
  for (uint64_t u = static_cast<uint64_t>(sum); u; u >>= 1) ++l;
  return l;
}

// X is the shortest Amazing chain and Y the shortest OhWow one, and only one branch adjusts them.
// A chain of 8 is Awesome on a board under 1,000,000 and Amazing from there until 1,000,000,000.
Praise PraiseFor(size_t n, int64_t highest) {
  int X = 9, Y = 12;
  if (highest >= 1000000000LL) {
    Y = 11;
  } else if (highest >= 1000000) {
    X = 8;
  } else if (highest >= 10000) {
    Y = 11;
  }
  // The cap keeps the cast to int in range and lies far above Y, so it changes no result.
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

// The upper end stays within 2 to 10 and the lower end within 2 and the upper, so the range is
// never reversed. Highest level 12 with player level 3 gives 4 to 7; highest 30 with player level
// 0 gives 6 to 6.
SpawnRange RefillRange(int highestLevel, int playerLevel) {
  const int maxLevel = 6 + std::clamp(playerLevel / 2, -4, 4);
  // Two fifths of the highest level, rounded down (also below zero).
  const int64_t twice = int64_t{highestLevel} * 2;
  // Integer division rounds towards zero, so a negative value is negated and rounded up instead:
  // level -1 gives -1, not 0.
  const int g = static_cast<int>(twice >= 0 ? twice / 5 : -((-twice + 4) / 5));
  return {g < 2 ? 2 : std::min(g, maxLevel), maxLevel};
}

std::array<int, 6> FreshDealCounts(int cells) {
  // Shares in hundredths of the board; n x share / 100 rounded half to even.
  constexpr int kShares[6] = {25, 10, 25, 10, 10, 20};
  std::array<int, 6> counts{};
  int sum = 0;
  for (int i = 0; i < 6; ++i) {
    const int64_t scaled = int64_t{cells} * kShares[i];
    int64_t q = scaled / 100;
    const int64_t r = scaled % 100;
    if (r > 50 || (r == 50 && q % 2 == 1)) ++q;
    counts[static_cast<size_t>(i)] = static_cast<int>(q);
    sum += counts[static_cast<size_t>(i)];
  }
  // The first count absorbs the rounding so the counts add up to `cells`. For 35 cells they round
  // to 9, 4, 9, 4, 4 and 7, which is 37, so the first becomes 7.
  counts[0] += cells - sum;
  return counts;
}

std::vector<Fall> Gravity(const LevelGrid& grid) {
  std::vector<Fall> falls;
  Gravity(grid, falls);
  return falls;
}

// Tiles already in place are left out. With tiles on rows 0 and 2 of four, row 1 takes the one
// from row 2, and rows 2 and 3 get new tiles with spawn indexes 1 and 2. A source row is always
// above its target, so applying the falls in order never overwrites a tile still to be moved.
void Gravity(const LevelGrid& grid, std::vector<Fall>& falls) {
  // The tiles of a column keep their order: the k-th from the bottom ends
  // on row k, and the rows above the last are new tiles.
  falls.clear();
  std::vector<int> heap;
  int small[16];
  int* tiles = small;
  if (grid.rows > 16) {
    heap.resize(static_cast<size_t>(grid.rows));
    tiles = heap.data();
  }
  for (int x = 0; x < grid.columns; ++x) {
    int count = 0;
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty) tiles[count++] = y;
    int spawnIndex = 1;
    for (int y = 0; y < grid.rows; ++y) {
      if (y < count) {
        if (tiles[y] != y) falls.push_back({x, y, tiles[y], 0});
      } else {
        falls.push_back({x, y, -1, spawnIndex++});
      }
    }
  }
}

bool HasEqualNeighbours(const LevelGrid& grid) {
  // Each pair of neighbours once: from every cell, the one above and the
  // two in the column to the right (kArrow's first three directions).
  for (int x = 0; x < grid.columns; ++x) {
    const int lift = x % 2;  // odd columns stand half a cell higher
    for (int y = 0; y < grid.rows; ++y) {
      const int level = grid.At(x, y);
      if (level == LevelGrid::kEmpty) continue;
      if (y + 1 < grid.rows && grid.At(x, y + 1) == level) return true;
      if (x + 1 < grid.columns) {
        // An even column reaches rows y and y - 1 to its right, an odd one y + 1 and y, hence the
        // bounds checks at both ends.
        const int up = y + lift, down = y - 1 + lift;
        if (up < grid.rows && grid.At(x + 1, up) == level) return true;
        if (down >= 0 && down < grid.rows && grid.At(x + 1, down) == level) return true;
      }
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
      // Skipping a lit cell loses nothing: an equal neighbour still unlit lights itself when the
      // scan reaches it.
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

// Even rows run left to right and odd ones back, and each turn goes straight up, so cells that
// follow each other always touch.
std::vector<Cell> SnakeCells(int columns, int rows) {
  std::vector<Cell> cells;
  for (int y = 0; y < rows; ++y)
    for (int i = 0; i < columns; ++i) cells.push_back({y % 2 == 0 ? i : columns - 1 - i, y});
  return cells;
}

// Equal levels end up next to each other on the snake, so any pair makes a link possible. The
// targets overlap the sources, so the moves must be read from the old board, not applied one by
// one in place.
std::vector<Move> ReviveMoves(const LevelGrid& grid) {
  std::vector<CellLevel> tiles;
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty) tiles.push_back({{x, y}, grid.At(x, y)});
  // A stable sort keeps equal tiles in scan order, so the same board always gives the same moves.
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
    // Going from the bottom up matters: a lift shifts only the rows from its own upwards, so rows
    // already handled stay right. With levels 4, 2, 6 and a removed 5 on row 0, the column becomes
    // 5, 4, 2 and the top tile drops off.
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
    // Only columns with a step use up a number, so the steps' column order has no gaps.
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

// ---------------------------------------------------------------- crowns

std::vector<Cell> CrownCells(const LevelGrid& grid) {
  // Zero doubles as "no crown", since only values of at least kCrownValue replace it. The second
  // pass then collects every tile that ties for the top value.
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

}  // namespace rules
