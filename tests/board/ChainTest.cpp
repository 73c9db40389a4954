// Building a chain with the finger: which tiles may join, cutting the chain
// back, the chain's sounds, and moves that land between tiles.
#include <string>
#include <vector>

#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;

using Chain = BoardTest;

struct Placed {
  Cell cell;
  int level;
};

// Every link segment joins its tile to the next tile of the chain; only the
// head's segment is free (it follows the finger).
void ExpectLinked(const std::vector<Line*>& lines, const std::vector<Dot*>& tiles) {
  ASSERT_EQ(lines.size(), tiles.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "segment " << i);
    const auto& ends = lines[i]->linkDots;
    ASSERT_EQ(ends.size(), i + 1 < lines.size() ? 2u : 1u);
    EXPECT_EQ(ends[0], tiles[i]->Object());
    if (i + 1 < lines.size()) {
      EXPECT_EQ(ends[1], tiles[i + 1]->Object());
    }
    EXPECT_TRUE(lines[i]->Object()->ActiveSelf());
    EXPECT_EQ(lines[i]->numberLevel, tiles[i]->numberLevel);
  }
}

TEST_F(Chain, WhichTilesMayJoin) {
  struct Case {
    const char* what;
    std::vector<Placed> tiles;
    std::vector<Cell> path;
    size_t joined;  // tiles of the path that form the chain (a prefix)
    int now, max;   // the levels the next tile may have
  } cases[] = {
      {"2 then 2", {{{0, 0}, 0}, {{0, 1}, 0}}, {{0, 0}, {0, 1}}, 2, 0, 1},
      {"2,2 then 4", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}}, {{0, 0}, {0, 1}, {0, 2}}, 3, 1, 2},
      {"2,2 then 2", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 0}}, {{0, 0}, {0, 1}, {0, 2}}, 3, 0, 1},
      {"2,2,4 then 4", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}, {{1, 2}, 1}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 4, 1, 2},
      {"2,2,4 then 8", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}, {{1, 2}, 2}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 4, 2, 3},
      {"2,2,4 then 2 refused", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}, {{1, 2}, 0}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 3,
       1, 2},
      {"2,2,4 then 16 refused", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 1}, {{1, 2}, 3}}, {{0, 0}, {0, 1}, {0, 2}, {1, 2}}, 3,
       1, 2},
      {"2,2 then 8 refused", {{{0, 0}, 0}, {{0, 1}, 0}, {{0, 2}, 2}}, {{0, 0}, {0, 1}, {0, 2}}, 2, 0, 1},
      {"a start of 4 then a neighbouring 8 refused", {{{0, 0}, 1}, {{0, 1}, 2}}, {{0, 0}, {0, 1}}, 1, 1, 1},
      {"a start of 4 then a neighbouring 2 refused", {{{0, 0}, 1}, {{1, 0}, 0}}, {{0, 0}, {1, 0}}, 1, 1, 1},
      {"an equal tile two rows up is no neighbour", {{{0, 0}, 0}, {{0, 2}, 0}}, {{0, 0}, {0, 2}}, 1, 0, 0},
      {"an equal tile two columns over is no neighbour", {{{0, 0}, 0}, {{2, 0}, 0}}, {{0, 0}, {2, 0}}, 1, 0, 0},
      {"2,2 then a 4 out of reach", {{{0, 0}, 0}, {{0, 1}, 0}, {{2, 3}, 1}}, {{0, 0}, {0, 1}, {2, 3}}, 2, 0, 1},
      {"odd column up-left", {{{1, 3}, 4}, {{0, 4}, 4}}, {{1, 3}, {0, 4}}, 2, 4, 5},
      {"even column up-right", {{{2, 3}, 4}, {{3, 3}, 4}}, {{2, 3}, {3, 3}}, 2, 4, 5},
      {"even column, the cell one row up on the left is out of reach", {{{2, 3}, 4}, {{1, 4}, 4}}, {{2, 3}, {1, 4}}, 1,
       4, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Empty();
    std::vector<Dot*> placed;
    for (const Placed& p : c.tiles) placed.push_back(Put(p.level, p.cell));
    Drag(c.path, false);
    std::vector<Dot*> expected;
    for (size_t i = 0; i < c.joined; ++i) expected.push_back(game->dots[c.path[i].x][c.path[i].y]);
    EXPECT_EQ(ChainTiles(), expected);
    ExpectLinked(game->linkLines, expected);
    EXPECT_EQ(game->nowLinkLv, c.now);
    EXPECT_EQ(game->maxLinkLv, c.max);
  }
}

TEST_F(Chain, MovingBackOntoAnEarlierTileCutsTheChain) {
  struct Case {
    const char* what;
    Cell backTo;
    size_t left;  // tiles left in the chain
    int now, max;
    const char* sound;
  } cases[] = {
      {"back onto the second 2", {0, 1}, 2, 0, 1, "p3"},
      {"back onto the first 2", {0, 0}, 1, 0, 0, "p2"},
      {"onto the head itself: nothing changes", {0, 2}, 3, 1, 2, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Empty();
    Dot* a = Put(0, 0, 0);
    Dot* b = Put(0, 0, 1);
    Dot* h = Put(1, 0, 2);
    Drag({{0, 0}, {0, 1}, {0, 2}}, false);
    ASSERT_EQ(game->linkLines.size(), 3u);
    const std::vector<Dot*> all{a, b, h};
    const size_t mark = SoundMark();

    game->HoldTouch(Centre(c.backTo));
    const std::vector<Dot*> left(all.begin(), all.begin() + static_cast<long>(c.left));
    EXPECT_EQ(ChainTiles(), left);
    ExpectLinked(game->linkLines, left);
    EXPECT_EQ(game->nowLinkLv, c.now);
    EXPECT_EQ(game->maxLinkLv, c.max);
    EXPECT_EQ(SoundsSince(mark), c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{});
    // The cut segments went back to the pool.
    EXPECT_EQ(game->cacheLines.size(), 3 - c.left);
  }
}

TEST_F(Chain, ACutChainGrowsAgainFromItsNewHead) {
  Dot* a = Put(0, 0, 0);
  Dot* b = Put(0, 0, 1);
  Put(1, 0, 2);
  Dot* side = Put(0, 1, 1);  // another 2 beside the second tile
  Drag({{0, 0}, {0, 1}, {0, 2}}, false);
  game->HoldTouch(Centre({0, 1}));
  game->HoldTouch(Centre({1, 1}));
  EXPECT_EQ(ChainTiles(), (std::vector<Dot*>{a, b, side}));
  ExpectLinked(game->linkLines, {a, b, side});
  // Back onto the first: only the first's level may follow.
  game->HoldTouch(Centre({0, 0}));
  game->HoldTouch(Centre({0, 1}));  // a 2 is still allowed
  EXPECT_EQ(ChainTiles(), (std::vector<Dot*>{a, b}));
  game->HoldTouch(Centre({0, 0}));
  game->HoldTouch(Centre({1, 0}));  // empty
  EXPECT_EQ(ChainTiles(), (std::vector<Dot*>{a}));
  EXPECT_EQ(game->maxLinkLv, 0);
}

TEST_F(Chain, SoundsFollowTheNumberOfSegments) {
  // A snake of 2s: column 0 upwards, column 1 downwards, then column 2.
  std::vector<Cell> path;
  for (int y = 0; y < 7; ++y) path.push_back({0, y});
  for (int y = 6; y >= 0; --y) path.push_back({1, y});
  path.push_back({2, 0});
  path.push_back({2, 1});
  ASSERT_EQ(path.size(), 16u);
  for (Cell c : path) Put(0, c);

  const size_t mark = SoundMark();
  Drag(path, false);
  ASSERT_EQ(game->linkLines.size(), 16u);
  // The begin plays p1; the chain of n segments plays "p" + (n % 14 + 1).
  const std::vector<std::string> expected{"p1", "p3",  "p4",  "p5",  "p6",  "p7", "p8", "p9",
                                          "p10", "p11", "p12", "p13", "p14", "p1", "p2", "p3"};
  EXPECT_EQ(SoundsSince(mark), expected);

  // Cutting back plays the sound of the chain that is left.
  const size_t cutMark = SoundMark();
  game->HoldTouch(Centre(path[12]));  // 13 segments left
  EXPECT_EQ(SoundsSince(cutMark), std::vector<std::string>{"p14"});
}

TEST_F(Chain, BeginningOnAnEmptyCellBuildsNoChain) {
  Empty();
  Put(0, 0, 1);
  Put(0, 0, 2);
  Put(0, 0, 3);
  const Vec2 starts[] = {Centre({0, 0}), game->CellCenter(0, 0) + Vec2{-2 * game->cellWidth, 0}};
  for (Vec2 start : starts) {
    const size_t mark = SoundMark();
    game->StartTouch(start);
    for (int y = 1; y <= 3; ++y) game->HoldTouch(Centre({0, y}));
    game->EndTouch(Centre({0, 3}));
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_TRUE(SoundsSince(mark).empty());
    EXPECT_EQ(game->Levels()[1], 0);
    EXPECT_FALSE(game->undoDotTarget.has_value());
  }
}

TEST_F(Chain, AMoveBetweenTilesOnlyMovesTheFreeEnd) {
  // A tile is caught within sqrt(0.2) = 0.447 cell widths of its centre.
  struct Case {
    Vec2 offset;  // from the centre of the tile to join, in cell widths
    bool joins;
  } cases[] = {
      {{0.44f, 0}, true},  {{-0.44f, 0}, true}, {{0, 0.44f}, true},  {{0.31f, -0.31f}, true},
      {{0.45f, 0}, false}, {{0, -0.45f}, false}, {{0.32f, 0.32f}, false}, {{-0.49f, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << "," << c.offset.y);
    Empty();
    Dot* first = Put(0, 2, 2);
    Dot* next = Put(0, 2, 3);
    game->StartTouch(Centre({2, 2}));
    const Vec2 p = Centre({2, 3}) + c.offset * game->cellWidth;
    int x = -1, y = -1;
    ASSERT_TRUE(game->PointToCell(p, x, y));
    ASSERT_EQ(x, 2);
    ASSERT_EQ(y, 3);  // the point lies in the cell of the tile either way
    const size_t mark = SoundMark();
    game->HoldTouch(p);
    if (c.joins) {
      EXPECT_EQ(ChainTiles(), (std::vector<Dot*>{first, next}));
      EXPECT_EQ(SoundsSince(mark), std::vector<std::string>{"p3"});
    } else {
      EXPECT_EQ(ChainTiles(), std::vector<Dot*>{first});
      EXPECT_TRUE(SoundsSince(mark).empty());
    }
    EXPECT_EQ(game->linkLines.back()->targetPos, p);
  }
}

TEST_F(Chain, TheFreeEndFollowsTheFingerOffTheBoard) {
  Put(0, 0, 0);
  game->StartTouch(Centre({0, 0}));
  const Vec2 away = Centre({0, 0}) + Vec2{-3 * game->cellWidth, -400};
  game->HoldTouch(away);
  ASSERT_EQ(game->linkLines.size(), 1u);
  EXPECT_EQ(game->linkLines.back()->targetPos, away);
  // The bar is drawn from the tile to the finger on the next frame.
  Frames(1);
  Line* line = game->linkLines.back();
  ASSERT_NE(line->baseLineTran, nullptr);
  EXPECT_NEAR(line->baseLineTran->Size().x, (away - Centre({0, 0})).Magnitude(), 1e-2);
}

}  // namespace
}  // namespace boardtest
