// The board's pure rules, over a plain grid of levels: neighbours, the link
// rule, the merged value, the praise of a chain, the spawn levels, gravity,
// and what the power-ups and the revive do to a board. Nothing here knows a
// tile, a scene or a sound; `Game` calls these and the tests use them
// directly.
#pragma once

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

// ---- power-ups and the revive
struct Cell {
  int x = 0;
  int y = 0;
  bool operator==(const Cell&) const = default;
};
struct CellLevel {
  Cell cell;
  int level = 0;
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
};
std::vector<UndoStep> UndoSteps(const LevelGrid& grid, const std::optional<CellLevel>& merged,
                                const std::vector<CellLevel>& removed);
// What a step does to the levels of a board.
void ApplyUndoStep(LevelGrid& grid, const UndoStep& step);

// Up to `n` different tiles picked at random (every tile equally likely);
// all of them when the board holds `n` or fewer. Draws from the global
// generator.
std::vector<Cell> RandomTiles(const LevelGrid& grid, int n);

// ---- crowns
// Tiles worth at least this much may wear a crown.
inline constexpr int64_t kCrownValue = 1000;
// The cells whose tiles wear a crown: every tile of the largest value on the
// board when that value is at least kCrownValue, none otherwise. Column by
// column, from the bottom.
std::vector<Cell> CrownCells(const LevelGrid& grid);

// ---- the tutorial
// Tutorial steps: the tutorial runs while fewer than this many are done.
inline constexpr int kGuideSteps = 4;
// The tiles of the tutorial board for `step` (0 to 3), in the order the hand
// visits them; none for any other step.
std::vector<CellLevel> GuideBoard(int step);
// How far the hand's path goes before it starts again.
inline constexpr float kGuideHandPath = 1.6f;
// The hand's place on its path at progress `t` (0 to kGuideHandPath) along
// `count` tiles: `fraction` of the way from tile `from` to tile `from + 1`.
// None once it has passed the last tile (the path starts again) or when
// there are fewer than two tiles.
struct HandPoint {
  size_t from = 0;
  float fraction = 0;
};
std::optional<HandPoint> GuideHandAt(float t, size_t count);

}  // namespace rules
