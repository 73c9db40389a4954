// The board's pure model (board/model/) against the board controller: from
// the same board, each move leaves the same tiles where they were, falls
// the same tiles to the same cells, makes its new tiles in the same cells
// from the same range, scores, pays and raises the level alike, and its
// undo brings back the same board. Only the new tiles' levels may differ:
// the controller draws from the game's global generator, the model from
// its own stream.
#include <optional>
#include <vector>

#include "app/store/PrefKeys.h"
#include "board/model/BoardModel.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using engine::Vec2;
using engine::Vec3;

class ModelAgrees : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    canvas->CreateChild("Inventory")->AddComponent<RewardInventory>();
    ASSERT_NE(RewardInventory::instance, nullptr);
    RewardInventory::instance->tipRemoveCount(5);
    RewardInventory::instance->tipUndoCount(5);
  }

  // The model of the board as it is now, with the game screen's score.
  model::BoardModel ModelOfBoard() const {
    const int level = Prefs().GetInt(PrefKeys::PlayerLevel, 0);
    return model::BoardModel::Restore(game->Levels(), panel->targetScore,
                                      {7, level, static_cast<int>(game->unlockedMilestones.size())});
  }

  void HammerOn(Cell c) {
    ASSERT_TRUE(game->TipRemove());
    const Vec2 s = ScreenOf(Centre(c));
    game->OnTouched(0, TouchBaseType::TouchBegan, Vec3{s.x, s.y, 0});
    Frames(2);
    game->OnTouched(0, TouchBaseType::TouchFinished, Vec3{s.x, s.y, 0});
  }

  // The controller's board against the model's after one move: the same
  // level wherever the model kept or moved a tile; a new tile wherever the
  // model made one, from the range the model drew from.
  void ExpectSameBoard(const model::BoardModel& m, const model::Changes& ch, int playerLevel) {
    std::vector<bool> fresh(35, false);
    int highest = rules::HighestLevel(m.Grid());
    for (const model::Drop& d : ch.drops)
      if (d.fromRow < 0) fresh[static_cast<size_t>(d.to.x * 7 + d.to.y)] = true;
    const std::vector<int> levels = game->Levels();
    for (int i = 0; i < 35; ++i) {
      if (!fresh[static_cast<size_t>(i)]) {
        EXPECT_EQ(levels[static_cast<size_t>(i)], m.Grid().levels[static_cast<size_t>(i)]) << "cell " << i;
        continue;
      }
      const rules::SpawnRange range = rules::RefillRange(highest, playerLevel);
      EXPECT_GE(levels[static_cast<size_t>(i)], range.minLevel) << "new tile " << i;
      EXPECT_LE(levels[static_cast<size_t>(i)], range.maxLevel + 2) << "new tile " << i;
    }
  }
};

TEST_F(ModelAgrees, EachMoveAndItsUndoAsTheBoardControllerMakesThem) {
  struct Case {
    const char* what;
    std::initializer_list<const char*> rows;
    std::vector<Cell> chain;  // or, with one cell, a hammer blow
  } cases[] = {
      {"six 8s up a column: the great praise",
       {"30 36 41 46 51", "2  35 40 45 50", "2  34 39 44 49", "2  33 38 43 48", "2  32 37 42 47",
        "2  31 20 21 22", "2  30 23 19 18"},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}}},
      {"a climb over three columns into a lower head",
       {"30 36 41 46 51", "29 35 40 45 50", "28 34 39 44 49", "27 3  4  43 48", "26 3  5  42 47",
        "25 31 20 21 22", "24 30 23 19 18"},
       {{1, 3}, {1, 2}, {2, 3}, {2, 2}}},
      {"seven 4s: the awesome praise, two columns falling",
       {"30 36 41 46 51", "1  35 40 45 50", "1  1  39 44 49", "1  1  38 43 48", "1  1  37 42 47",
        "25 31 20 21 22", "24 30 23 19 18"},
       {{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 4}, {1, 3}, {1, 2}}},
      {"the hammer in the middle of a column",
       {"30 36 41 46 51", "29 35 40 45 50", "28 34 39 44 49", "27 33 38 43 48", "26 32 37 42 47",
        "25 31 20 21 22", "5  5  23 19 18"},
       {{2, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetBoard(c.rows);
    game->holdTouchTim = 0;
    game->CancelInvoke("GameFinish");
    model::BoardModel m = ModelOfBoard();
    const std::vector<int> before = game->Levels();
    const int64_t scoreBefore = panel->targetScore;
    const int coinsBefore = Prefs().GetInt(PrefKeys::Coins, 0);

    model::Changes ch;
    if (c.chain.size() == 1) {
      HammerOn(c.chain[0]);
      ASSERT_EQ(m.Hammer({c.chain[0].x, c.chain[0].y}, &ch), model::Verdict::Ok);
    } else {
      Drag(c.chain);
      std::vector<model::Cell> cells;
      for (const Cell& cell : c.chain) cells.push_back({cell.x, cell.y});
      ASSERT_EQ(m.Chain(cells, &ch), model::Verdict::Ok);
    }
    ExpectSameBoard(m, ch, 0);
    EXPECT_EQ(panel->targetScore, m.Score());
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0) - coinsBefore, ch.coins);
    EXPECT_EQ(game->undoDotList.has_value(), m.CanUndo());

    Frames(90);  // the move settles
    ASSERT_FALSE(game->IsEnding());
    ASSERT_TRUE(game->TipUndo());
    ASSERT_EQ(m.Undo(), model::Verdict::Ok);
    EXPECT_EQ(game->Levels(), before);
    EXPECT_EQ(m.Grid().levels, before);
    EXPECT_EQ(panel->targetScore, scoreBefore);
    EXPECT_EQ(m.Score(), scoreBefore);
    Frames(90);
  }
}

TEST_F(ModelAgrees, TheReviveSortsTheFinishedBoardAsTheBoardControllerDoes) {
  SetBoard({"3  40 41 42 2", "43 44 45 46 47", "48 49 50 51 52", "53 54 55 56 57", "58 59 60 61 62",
            "63 20 21 22 23", "2  24 25 26 3"});
  model::BoardModel m = ModelOfBoard();
  ASSERT_TRUE(m.Over());
  ASSERT_TRUE(game->Revive());
  ASSERT_EQ(m.Revive(), model::Verdict::Ok);
  EXPECT_EQ(game->Levels(), m.Grid().levels);
}

TEST_F(ModelAgrees, AMilestoneRaisesTheLevelTheControllerRaisesAfterItsCelebration) {
  Prefs().SetInt(PrefKeys::PlayerLevel, 3);
  SetBoard({"30 36 41 46 51", "29 35 40 45 50", "28 34 39 44 49", "27 33 38 43 48", "26 32 37 42 47",
            "25 31 20 21 22", "8  8  23 19 18"});
  game->holdTouchTim = 0;
  model::BoardModel m = ModelOfBoard();
  Drag({{0, 0}, {1, 0}});
  const model::Cell pair[] = {{0, 0}, {1, 0}};
  model::Changes ch;
  ASSERT_EQ(m.Chain(pair, &ch), model::Verdict::Ok);
  EXPECT_EQ(ch.milestone, 1024);
  EXPECT_EQ(game->lastMilestoneUnlocked, 1024);
  Frames(120);  // the confetti, then the level
  EXPECT_EQ(Prefs().GetInt(PrefKeys::PlayerLevel, 0), 4);
  EXPECT_EQ(m.PlayerLevel(), 4);
  EXPECT_EQ(m.Milestones(), static_cast<int>(game->unlockedMilestones.size()));
}

}  // namespace
}  // namespace boardtest
