// The board's pure rules, over a plain grid of levels: neighbours, the link
// rule, the merged value, the praise of a chain, the spawn levels and
// gravity. Nothing here knows a tile, a scene or a sound; `Game` calls these
// and the tests use them directly.
#pragma once

#include <cstddef>
#include <cstdint>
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
int64_t ValueOfLevel(int level);
// The level after `level`; a damaged save may hold the largest int.
int NextLevel(int level);
int64_t SaturatingAdd(int64_t a, int64_t b);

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
enum class Praise { None, Great, Awesome, Amazing, OhWow };
// The praise tier of a chain of `n` tiles when the board's highest tile is
// `highest` (taken after the chain's other tiles left the board).
Praise PraiseFor(size_t n, int64_t highest);
// The coins a praise tier pays.
int CoinsFor(Praise praise);

// ---- spawn
// The lowest level of the random tiles that fill a restored board with holes,
// by the highest level on the board.
int DynamicMinSpawnLevel(int highestLevel);
// A weighted random level from minLevel upwards; draws from the global
// generator.
int WeightedRandomLevel(int minLevel, int maxLevel);
// The range of levels a refill draws new tiles from, by the board's highest
// level and the player's level.
struct SpawnRange {
  int minLevel;
  int maxLevel;
};
SpawnRange RefillRange(int highestLevel, int playerLevel);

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

// ---- the end of a game
// Whether any tile has a neighbour of the same level (a move is left).
bool HasEqualNeighbours(const LevelGrid& grid);

}  // namespace rules
