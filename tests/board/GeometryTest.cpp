// Board geometry: cell centres of the hex-offset layout, the cell under a
// point, and the six neighbours of a cell.
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;

constexpr float kCh = 180.f;
const float kCw = 180.f * 0.5f * 1.732f;

using BoardGeometry = BoardTest;

TEST_F(BoardGeometry, BoardSizeAndCellCentres) {
  EXPECT_FLOAT_EQ(game->cellWidth, kCw);
  EXPECT_EQ(game->cellSizeX, 5);
  EXPECT_EQ(game->cellSizeY, 7);
  EXPECT_NEAR(boardObj->Size().x, 5 * kCw + 80, 1e-3);
  EXPECT_NEAR(boardObj->Size().y, 7.5f * kCh + 60, 1e-3);

  struct Case {
    int x, y;
    float cx, cy;  // in cell widths / cell heights
  } cases[] = {
      {0, 0, -2, -3.25f}, {1, 0, -1, -2.75f}, {4, 6, 2, 2.75f}, {2, 3, 0, -0.25f},
      {3, 6, 1, 3.25f},   {4, 0, 2, -3.25f},  {1, 6, -1, 3.25f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell (" << c.x << "," << c.y << ")");
    const Vec2 p = game->CellCenter(c.x, c.y);
    EXPECT_NEAR(p.x, c.cx * kCw, 1e-3);
    EXPECT_NEAR(p.y, c.cy * kCh, 1e-3);
  }
}

TEST_F(BoardGeometry, EveryCentreAndPointsNearItMapBackToItsCell) {
  // Within 0.45 of a cell width of the centre a point still belongs to the
  // cell, in every direction.
  const Vec2 nudges[] = {{0, 0}, {0.45f, 0}, {-0.45f, 0}, {0, 0.45f}, {0, -0.45f}, {0.3f, 0.3f}, {-0.3f, -0.3f}};
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y)
      for (Vec2 n : nudges) {
        SCOPED_TRACE(testing::Message() << "cell (" << x << "," << y << ") nudge " << n.x << "," << n.y);
        int cx = -9, cy = -9;
        ASSERT_TRUE(game->PointToCell(game->CellCenter(x, y) + n * kCw, cx, cy));
        EXPECT_EQ(cx, x);
        EXPECT_EQ(cy, y);
      }
}

TEST_F(BoardGeometry, PointsExactlyBetweenCellsGoToTheEvenOne) {
  struct Case {
    const char* what;
    Vec2 p;
    int x, y;
  } cases[] = {
      // Between columns: the x is the mean of the two centres, the y that
      // of a row of the column it lands in.
      {"between columns 0 and 1", {(game->CellCenter(0, 2).x + game->CellCenter(1, 2).x) / 2, game->CellCenter(0, 2).y},
       0, 2},
      {"between columns 1 and 2", {(game->CellCenter(1, 2).x + game->CellCenter(2, 2).x) / 2, game->CellCenter(2, 2).y},
       2, 2},
      {"between columns 2 and 3", {(game->CellCenter(2, 4).x + game->CellCenter(3, 4).x) / 2, game->CellCenter(2, 4).y},
       2, 4},
      {"between columns 3 and 4", {(game->CellCenter(3, 4).x + game->CellCenter(4, 4).x) / 2, game->CellCenter(4, 4).y},
       4, 4},
      // Between rows.
      {"column 0, rows 0 and 1", {game->CellCenter(0, 0).x, (game->CellCenter(0, 0).y + game->CellCenter(0, 1).y) / 2},
       0, 0},
      {"column 0, rows 1 and 2", {game->CellCenter(0, 1).x, (game->CellCenter(0, 1).y + game->CellCenter(0, 2).y) / 2},
       0, 2},
      {"column 1, rows 2 and 3", {game->CellCenter(1, 2).x, (game->CellCenter(1, 2).y + game->CellCenter(1, 3).y) / 2},
       1, 2},
      {"column 1, rows 5 and 6", {game->CellCenter(1, 5).x, (game->CellCenter(1, 5).y + game->CellCenter(1, 6).y) / 2},
       1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int x = -9, y = -9;
    ASSERT_TRUE(game->PointToCell(c.p, x, y));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
  }
}

TEST_F(BoardGeometry, PointsOffTheBoardAndBrokenPointsMapToNoCell) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float big = std::numeric_limits<float>::max();
  const Vec2 c00 = game->CellCenter(0, 0), c46 = game->CellCenter(4, 6), c16 = game->CellCenter(1, 6);
  const Vec2 cases[] = {
      c00 + Vec2{-0.6f * kCw, 0},  // left of column 0
      c00 + Vec2{0, -0.6f * kCh},  // below row 0
      c46 + Vec2{0.6f * kCw, 0},   // right of column 4
      c46 + Vec2{0, 0.6f * kCh},   // above row 6 of an even column
      c16 + Vec2{0, 0.6f * kCh},   // above row 6 of the raised odd column
      {nan, 0},
      {0, nan},
      {nan, nan},
      {inf, 0},
      {0, -inf},
      {big, big},
      {-big, 0},
      {1e8f, 0},
      {0, 1e9f},
      {0, -1e30f},
  };
  for (const Vec2& p : cases) {
    SCOPED_TRACE(testing::Message() << "point " << p.x << "," << p.y);
    int x = 0, y = 0;
    EXPECT_FALSE(game->PointToCell(p, x, y));
    // Touching there builds nothing and does not crash.
    game->StartTouch(p);
    game->HoldTouch(p);
    game->EndTouch(p);
    EXPECT_TRUE(game->linkLines.empty());
  }
}

using CellSet = std::set<std::pair<int, int>>;

CellSet NeighboursOf(const Game& g, int x, int y) {
  CellSet out;
  for (int k = 0; k < 6; ++k) {
    int nx = 0, ny = 0;
    if (g.Neighbour(x, y, k, nx, ny)) out.insert({nx, ny});
  }
  return out;
}

TEST_F(BoardGeometry, NeighboursInCheckOrder) {
  struct Case {
    int x, y;
    std::vector<std::pair<int, int>> inOrder;  // the cells on the board, in direction order
  } cases[] = {
      {0, 0, {{0, 1}, {1, 0}}},
      {1, 0, {{1, 1}, {2, 1}, {2, 0}, {0, 0}, {0, 1}}},
      {2, 3, {{2, 4}, {3, 3}, {3, 2}, {2, 2}, {1, 2}, {1, 3}}},
      {1, 3, {{1, 4}, {2, 4}, {2, 3}, {1, 2}, {0, 3}, {0, 4}}},
      {4, 6, {{4, 5}, {3, 5}, {3, 6}}},
      {1, 6, {{2, 6}, {1, 5}, {0, 6}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "cell (" << c.x << "," << c.y << ")");
    std::vector<std::pair<int, int>> got;
    for (int k = 0; k < 6; ++k) {
      int nx = 0, ny = 0;
      if (game->Neighbour(c.x, c.y, k, nx, ny)) got.emplace_back(nx, ny);
    }
    EXPECT_EQ(got, c.inOrder);
  }
  // Up-left and up-right of an even column are on the same row index, of an
  // odd column one row higher.
  EXPECT_TRUE(game->AreNeighbours(2, 3, 1, 3));
  EXPECT_TRUE(game->AreNeighbours(2, 3, 3, 3));
  EXPECT_TRUE(game->AreNeighbours(1, 3, 0, 4));
  EXPECT_TRUE(game->AreNeighbours(1, 3, 2, 4));
  EXPECT_FALSE(game->AreNeighbours(2, 3, 1, 4));
  EXPECT_FALSE(game->AreNeighbours(1, 3, 0, 2));
  EXPECT_FALSE(game->AreNeighbours(2, 3, 2, 3));
}

TEST_F(BoardGeometry, NeighboursAreExactlyTheCellsOneCellHeightAway) {
  // On this layout every neighbour's centre is one cell height away and every
  // other cell is farther; the relation is symmetric.
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 7; ++y) {
      SCOPED_TRACE(testing::Message() << "cell (" << x << "," << y << ")");
      CellSet near;
      for (int ox = 0; ox < 5; ++ox)
        for (int oy = 0; oy < 7; ++oy) {
          if (ox == x && oy == y) continue;
          const float d = (game->CellCenter(ox, oy) - game->CellCenter(x, y)).Magnitude();
          if (d < kCh * 1.01f) near.insert({ox, oy});
        }
      EXPECT_EQ(NeighboursOf(*game, x, y), near);
      for (const auto& [nx, ny] : near) EXPECT_TRUE(game->AreNeighbours(nx, ny, x, y));
    }
}

}  // namespace
}  // namespace boardtest
