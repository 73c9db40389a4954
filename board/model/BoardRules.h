// The board's pure rules, over a plain grid of levels: neighbours, the link
// rule, the merged value, the praise of a chain, the spawn levels and the
// fresh deal, gravity, and what the power-ups and the revive do to a board.
// Nothing here knows a tile, a scene, a clock or a random generator: where a
// rule draws, the caller hands in the draws. Integers only, so every build
// (and the leaderboard service) computes the same boards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace rules {

inline constexpr int kColumns = 5;
inline constexpr int kRows = 7;
// The six neighbour directions of a cell; odd columns stand half a cell higher.
inline constexpr int kArrow[6][2] = {{0, 1}, {1, 0}, {1, -1}, {0, -1}, {-1, -1}, {-1, 0}};

// The levels of a board, column by column; kEmpty marks an empty cell.
struct LevelGrid {
  static constexpr int kEmpty = -1;
  int columns = kColumns;
  int rows = kRows;
  std::vector<int> levels;  // [x * rows + y]

  explicit LevelGrid(int columnCount = kColumns, int rowCount = kRows)
      : columns(columnCount), rows(rowCount), levels(static_cast<size_t>(columnCount * rowCount), kEmpty) {}
  bool InBoard(int x, int y) const { return x >= 0 && x < columns && y >= 0 && y < rows; }
  int At(int x, int y) const { return levels[static_cast<size_t>(x * rows + y)]; }
  int& At(int x, int y) { return levels[static_cast<size_t>(x * rows + y)]; }
  bool operator==(const LevelGrid&) const = default;
};

// ---- geometry
// Neighbour k (kArrow order) of cell x, y on a board of `columns` x `rows`;
// false when it is off the board.
bool Neighbour(int columns, int rows, int x, int y, int k, int& nx, int& ny);
bool AreNeighbours(int columns, int rows, int x1, int y1, int x2, int y2);

// ---- levels and values
// A tile of level n is worth 2^(n+1); a negative level is worth 1, and levels
// too large for 64 bits (only a damaged save holds them) are worth the
// largest value.
inline int64_t ValueOfLevel(int level) {
  if (level < 0) return 1;
  if (level >= 62) return INT64_MAX;
  return int64_t{1} << (level + 1);
}
// The level after `level`; a damaged save may hold the largest int.
inline int NextLevel(int level) { return level < INT32_MAX ? level + 1 : level; }
inline int64_t SaturatingAdd(int64_t a, int64_t b) {
  if (b > 0 && a > INT64_MAX - b) return INT64_MAX;
  return a + b;
}
// The highest level on a board, from 0 (an empty board, or one of negative
// levels only, gives 0).
int HighestLevel(const LevelGrid& grid);
// The largest tile value on a board; 0 when it is empty.
int64_t HighestValue(const LevelGrid& grid);

// ---- the link rule
// The levels the next tile of a chain may have: the last tile's (`now`) or
// the one above it (`max`). A chain of one tile allows only its own level, so
// the first two tiles are equal.
struct LinkLevels {
  int now = -1;
  int max = -1;
  bool Allows(int level) const { return level == now || level == max; }
};
// After the first tile, or after the chain was cut back to `chainLength`
// tiles ending on a tile of `lastLevel`.
LinkLevels LinkLevelsFor(int lastLevel, size_t chainLength);

// ---- merge and score
// The level the head of a chain takes when the other tiles add up to `sum`:
// the largest power of two not above it (-1 for a sum below 1).
int MergedLevel(int64_t sum);
// What a merge of the other tiles' `sum` is worth: the game screen hears
// this much and its score (the target its label counts up to) rises by half
// of it, both divisions truncating.
inline int64_t MergePoints(int64_t sum) { return sum / 15; }
inline int64_t ScoreOfPoints(int64_t points) { return points / 2; }
// The least sum of the other tiles whose merge adds `score` (0 or more) to
// the score: 15 points make a point, two points one of score.
inline int64_t LeastSumScoring(int64_t score) { return score * 30; }
enum class Praise { None, Great, Awesome, Amazing, OhWow };
// The praise tier of a chain of `n` tiles when the board's highest tile is
// `highest` (taken after the chain's other tiles left the board).
Praise PraiseFor(size_t n, int64_t highest);
// The coins a praise tier pays.
int CoinsFor(Praise praise);

// ---- milestones
// The values from 1024 (2^10) to 2^40 whose first tile raises the player's
// level. They are reached in order, one a merge at most, so the milestones a
// player has reached are always the lowest `n` of them.
inline constexpr int kMilestoneCount = 31;
inline constexpr int64_t MilestoneValue(int index) { return int64_t{1} << (10 + index); }

// ---- spawn
// The lowest level of the random tiles that fill a restored board with holes,
// by the highest level on the board.
int DynamicMinSpawnLevel(int highestLevel);
// The range of levels a refill draws new tiles from, by the board's highest
// level and the player's level.
struct SpawnRange {
  int minLevel;
  int maxLevel;
};
SpawnRange RefillRange(int highestLevel, int playerLevel);
// A weighted level from minLevel upwards, from `percent` (a uniform draw of
// 0 to 99) and, for the widest ranges' top share only, `uniform(lo, hi)` (a
// uniform level from lo to hi - 1). With a range of fewer than three levels
// the result can pass maxLevel, as it can with four.
template <class Uniform>
int WeightedLevel(int minLevel, int maxLevel, int percent, Uniform&& uniform) {
  if (maxLevel < minLevel) maxLevel = minLevel + 2;
  const int span = maxLevel - minLevel;
  if (span <= 2) {
    if (percent < 60) return minLevel;
    if (percent < 90) return minLevel + 1;
    return minLevel + 2;
  }
  if (span <= 4) {
    if (percent < 40) return minLevel;
    if (percent < 70) return minLevel + 1;
    if (percent < 85) return minLevel + 2;
    if (percent < 95) return minLevel + 3;
    return minLevel + 4;
  }
  if (percent < 30) return minLevel;
  if (percent < 55) return minLevel + 1;
  if (percent < 75) return minLevel + 2;
  if (percent < 90) return minLevel + 3;
  return uniform(minLevel + 4, maxLevel + 1);
}

// The fresh deal's mix: how many tiles of the levels 1 to 6 a board of
// `cells` cells gets (a quarter, a tenth, a quarter, a tenth, a tenth and a
// fifth, each rounded half to even; the level-1 count takes up what the
// rounding left over). For 35 cells: 7, 4, 9, 4, 4, 7.
std::array<int, 6> FreshDealCounts(int cells);

// ---- gravity
// One step of a refill: the tile at (x, fromRow) falls to (x, toRow), or,
// with fromRow = -1, a new tile enters at (x, toRow), starting `spawnIndex`
// rows above the top of the board (1 for the first new tile of a column).
struct Fall {
  int x;
  int toRow;
  int fromRow;
  int spawnIndex;
};
// Every empty cell, column by column from the bottom, takes the nearest tile
// above it, or a new tile when there is none. The steps come in that order.
std::vector<Fall> Gravity(const LevelGrid& grid);
// The same into `falls` (emptied first), whose memory is reused.
void Gravity(const LevelGrid& grid, std::vector<Fall>& falls);

// ---- the end of a game
// Whether any tile has a neighbour of the same level (a move is left).
bool HasEqualNeighbours(const LevelGrid& grid);

// ---- power-ups and the revive
struct Cell {
  int x = 0;
  int y = 0;
  bool operator==(const Cell&) const = default;
};
struct CellLevel {
  Cell cell;
  int level = 0;
  bool operator==(const CellLevel&) const = default;
};

// The tiles the hint lights, in the order it lights them: going through the
// board column by column, a tile not yet lit lights itself and every
// neighbour of its level. So every tile with an equal neighbour is lit once.
std::vector<Cell> HintCells(const LevelGrid& grid);

// The cells in a snake from the bottom: row 0 from left to right, row 1 from
// right to left, and so on. Each cell touches the one before it.
std::vector<Cell> SnakeCells(int columns, int rows);

// The revive: the tiles, taken column by column and sorted by level, highest
// first (equal levels keep that order), go along the snake, so tiles of
// equal level end up next to each other. One move per tile.
struct Move {
  Cell from;
  Cell to;
  bool operator==(const Move&) const = default;
};
std::vector<Move> ReviveMoves(const LevelGrid& grid);

// The undo of the last merge or hammer blow, on the board as it is now.
// `merged` is the merged tile's level and cell before the merge (none after a
// hammer blow); `removed` holds the tiles that left the board. Going through
// each column from the bottom: the tile on the merged cell takes its old
// level back (Restore); a tile on a removed tile's cell is lifted with the
// column above it, whose top tile leaves the board, and the removed tile comes
// back under it (Lift). `columnOrder` counts the changed columns before this
// one, so the columns rebuild one after another.
struct UndoStep {
  enum class Kind { Restore, Lift };
  Kind kind = Kind::Restore;
  Cell cell;
  int level = 0;
  int columnOrder = 0;
  bool operator==(const UndoStep&) const = default;
};
std::vector<UndoStep> UndoSteps(const LevelGrid& grid, const std::optional<CellLevel>& merged,
                                const std::vector<CellLevel>& removed);
// What a step does to the levels of a board.
void ApplyUndoStep(LevelGrid& grid, const UndoStep& step);

// Up to `n` different tiles picked at random (every tile equally likely), in
// the order picked; all of them, column by column, when the board holds `n`
// or fewer. `below(k)` draws a uniform index from 0 to k - 1.
template <class Below>
std::vector<Cell> PickTiles(const LevelGrid& grid, int n, Below&& below) {
  std::vector<Cell> occupied;
  for (int x = 0; x < grid.columns; ++x)
    for (int y = 0; y < grid.rows; ++y)
      if (grid.At(x, y) != LevelGrid::kEmpty) occupied.push_back({x, y});
  if (n <= 0) return {};
  if (static_cast<size_t>(n) >= occupied.size()) return occupied;
  std::vector<Cell> picked;
  while (picked.size() < static_cast<size_t>(n)) {
    const auto i = static_cast<size_t>(below(static_cast<int>(occupied.size())));
    picked.push_back(occupied[i]);
    occupied.erase(occupied.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return picked;
}

// ---- crowns
// Tiles worth at least this much may wear a crown.
inline constexpr int64_t kCrownValue = 1000;
// The cells whose tiles wear a crown: every tile of the largest value on the
// board when that value is at least kCrownValue, none otherwise. Column by
// column, from the bottom.
std::vector<Cell> CrownCells(const LevelGrid& grid);

}  // namespace rules
