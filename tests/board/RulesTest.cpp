// The board's pure rules on plain grids of levels, without a scene.
#include <gtest/gtest.h>

#include <vector>

#include "board/Rules.h"

namespace {

using rules::Fall;
using rules::LevelGrid;

// A grid from its columns, row 0 first; -1 is an empty cell.
LevelGrid GridOf(const std::vector<std::vector<int>>& columns) {
  LevelGrid g(static_cast<int>(columns.size()), static_cast<int>(columns[0].size()));
  for (int x = 0; x < g.columns; ++x)
    for (int y = 0; y < g.rows; ++y) g.At(x, y) = columns[static_cast<size_t>(x)][static_cast<size_t>(y)];
  return g;
}

bool operator==(const Fall& a, const Fall& b) {
  return a.x == b.x && a.toRow == b.toRow && a.fromRow == b.fromRow && a.spawnIndex == b.spawnIndex;
}

TEST(Rules, GravityTakesTheNearestTileAboveThenNewTilesInOrder) {
  // Column 0: holes at rows 0 and 2 under tiles at 1 and 3; column 1 full;
  // column 2 empty at the top only.
  const LevelGrid g = GridOf({{-1, 4, -1, 5}, {1, 2, 3, 4}, {1, 1, -1, -1}});
  const std::vector<Fall> expected = {
      {0, 0, 1, 0},   // the 4 falls from row 1 to row 0
      {0, 1, 3, 0},   // the 5 falls from row 3 to row 1 (row 2 is empty)
      {0, 2, -1, 1},  // then two new tiles, the first starting just above the board
      {0, 3, -1, 2},
      {2, 2, -1, 1},
      {2, 3, -1, 2},
  };
  const std::vector<Fall> falls = rules::Gravity(g);
  ASSERT_EQ(falls.size(), expected.size());
  for (size_t i = 0; i < falls.size(); ++i) EXPECT_TRUE(falls[i] == expected[i]) << "step " << i;
}

TEST(Rules, AMoveIsLeftOnlyWhileTwoEqualTilesTouch) {
  struct Case {
    const char* what;
    std::vector<std::vector<int>> columns;
    bool moveLeft;
  } cases[] = {
      {"no two equal neighbours", {{1, 2, 1}, {3, 4, 3}, {1, 2, 1}}, false},
      {"equal above each other", {{1, 1, 2}, {3, 4, 3}, {5, 6, 5}}, true},
      // Odd columns stand half a cell higher: (1,0) touches (0,0) and (0,1),
      // and (2,0) and (2,1), but not (0,2).
      {"odd column beside its upper left", {{5, 7, 9}, {7, 2, 3}, {4, 6, 8}}, true},
      {"odd column not beside two up", {{5, 6, 7}, {7, 2, 3}, {4, 1, 8}}, false},
      {"empty cells are no tiles", {{-1, -1, 2}, {3, 4, 3}, {1, 2, 1}}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(rules::HasEqualNeighbours(GridOf(c.columns)), c.moveLeft) << c.what;
}

TEST(Rules, LinkLevelsAndMergedLevel) {
  // A chain of one tile takes only its own level; after that the same level
  // or the one above.
  EXPECT_TRUE(rules::LinkLevelsFor(3, 1).Allows(3));
  EXPECT_FALSE(rules::LinkLevelsFor(3, 1).Allows(4));
  EXPECT_TRUE(rules::LinkLevelsFor(3, 2).Allows(4));
  EXPECT_FALSE(rules::LinkLevelsFor(3, 2).Allows(5));
  EXPECT_FALSE(rules::LinkLevelsFor(3, 2).Allows(2));

  struct Case {
    int64_t sum;
    int level;
  } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 1}, {8, 3}, {40, 5}, {INT64_MAX, 62}};
  for (const Case& c : cases) EXPECT_EQ(rules::MergedLevel(c.sum), c.level) << c.sum;
}

}  // namespace
