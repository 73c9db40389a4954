// The tutorial: four scripted boards, the hand along each chain, a merge a
// step without score, refill or undo, the end with its sound and the first
// full board; resuming at a step, and the reset back to the first step.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "board/Rules.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using engine::Vec2;

class Guide : public BoardTest {
 protected:
  Guide() { startGuideStep = 0; }  // a new install

  // The board holds exactly the tutorial tiles of `step`.
  ::testing::AssertionResult HoldsStep(int step) const {
    std::vector<int> want(35, -1);
    for (const rules::CellLevel& t : rules::GuideBoard(step))
      want[static_cast<size_t>(t.cell.x * 7 + t.cell.y)] = t.level;
    if (game->Levels() != want) return ::testing::AssertionFailure() << "not the board of step " << step;
    if (game->guideDot.size() != rules::GuideBoard(step).size())
      return ::testing::AssertionFailure() << game->guideDot.size() << " tiles for the hand";
    return ::testing::AssertionSuccess();
  }
  std::vector<Cell> Chain(int step, size_t tiles = 99) const {
    std::vector<Cell> path;
    for (const rules::CellLevel& t : rules::GuideBoard(step))
      if (path.size() < tiles) path.push_back({t.cell.x, t.cell.y});
    return path;
  }
  // Where the hand points, in the board's layout units.
  Vec2 HandOnBoard() const {
    const Vec2 world = hand->WorldPosition();
    return dotsObj->LocalToWorld().Inverse().Apply(world);
  }
  void StartAt(int step) {
    GameUser::Instance().guideStep = step;
    game->GameInit();
    game->holdTouchTim = 0;
  }
};

TEST_F(Guide, FourBoardsOneMergeEachThenTheFirstFullBoard) {
  ASSERT_TRUE(game->isGuide);
  const int64_t merged[4] = {4, 8, 8, 16};
  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    ASSERT_TRUE(HoldsStep(step));
    EXPECT_EQ(game->GuideBoardStep(), step);
    EXPECT_TRUE(game->needGuideHand);
    const size_t mark = SoundMark();
    const std::vector<Cell> chain = Chain(step);
    Dot* head = game->dots[chain.back().x][chain.back().y];
    Drag(chain);
    // Each merge plays out on its own board, the last one too: no score,
    // refill or undo, and the next board a second later.
    EXPECT_EQ(head->number, merged[step]);
    EXPECT_EQ(GameUser::Instance().guideStep, step + 1);
    EXPECT_EQ(panel->targetScore, 0);
    EXPECT_FALSE(game->undoDotList.has_value());
    EXPECT_EQ(EmptyCells(), 34) << "no refill";
    EXPECT_TRUE(game->isGuide);
    Frames(55);
    EXPECT_EQ(EmptyCells(), 34);
    EXPECT_EQ(game->GuideBoardStep(), step) << "the merged step's board stays until the next comes";
    EXPECT_FALSE(game->IsEnding()) << "no end of a game in the tutorial";
    const std::vector<std::string> waited = SoundsSince(mark);
    EXPECT_EQ(std::count(waited.begin(), waited.end(), "pageflip_more"), 0);
    Frames(10);
    if (step < 3) {
      game->holdTouchTim = 0;
      continue;
    }
    // The end: the sound, the record saved, and a fresh full board.
    const std::vector<std::string> sounds = SoundsSince(mark);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pageflip_more"), 1);
    EXPECT_FALSE(game->isGuide);
    EXPECT_FALSE(game->needGuideHand);
    EXPECT_EQ(game->GuideBoardStep(), -1);
    EXPECT_NE(Storage::ReadConfig(Storage::TypeInfos, "").find("\"guideStep\":4"), std::string::npos);
    const std::vector<int> counts = LevelCounts();
    const int mix[7] = {0, 7, 4, 9, 4, 4, 7};
    for (int level = 0; level <= 6; ++level) EXPECT_EQ(counts[static_cast<size_t>(level)], mix[level]) << level;
    EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 0);
    Frames(2);
    EXPECT_FALSE(hand->ActiveSelf());
  }
}

TEST_F(Guide, TheLastStepEndsWithOnlyTwoOfItsTilesAndTakesNoTouchUntilTheBoardComes) {
  StartAt(3);
  ASSERT_TRUE(HoldsStep(3));
  // The middle 2s: their 4 stands beside the board's 4 and 8.
  Drag({{1, 3}, {2, 3}});
  EXPECT_EQ(GameUser::Instance().guideStep, 4);
  // Those cannot end the tutorial a second time.
  Frames(30);
  for (const auto& [type, cell] : {std::pair{TouchBaseType::TouchBegan, Cell{2, 3}},
                                   std::pair{TouchBaseType::TouchMove, Cell{3, 3}},
                                   std::pair{TouchBaseType::TouchMove, Cell{4, 3}},
                                   std::pair{TouchBaseType::TouchFinished, Cell{4, 3}}}) {
    const Vec2 at = ScreenOf(Centre(cell));
    game->OnTouched(0, type, {at.x, at.y, 0});
  }
  EXPECT_TRUE(game->linkLines.empty());
  EXPECT_EQ(EmptyCells(), 31);
  EXPECT_EQ(GameUser::Instance().guideStep, 4);
  Frames(35);
  EXPECT_FALSE(game->isGuide);
  EXPECT_EQ(EmptyCells(), 0);
  EXPECT_EQ(LevelCounts()[6], 7) << "the fresh deal's mix";
}

// A step's board may hold a second chain once part of it merged; drawn in
// the second before the next board comes, it cannot skip that board.
TEST_F(Guide, ASecondChainDrawnWhileTheNextBoardIsComingIsNotTaken) {
  struct Case {
    int step;
    std::vector<Cell> first, second;  // the second stands beside the first's merged tile
  } cases[] = {
      {1, {{1, 3}, {2, 3}}, {{2, 3}, {3, 3}}},  // the new 4 beside the board's 4
      {2, {{0, 3}, {1, 3}}, {{2, 3}, {3, 3}}},  // two 2s left beside each other
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "step " << c.step);
    StartAt(c.step);
    ASSERT_TRUE(HoldsStep(c.step));
    Drag(c.first);
    ASSERT_EQ(GameUser::Instance().guideStep, c.step + 1);
    const int left = EmptyCells();
    Frames(30);
    // Through the board's touch, as a finger draws it.
    for (size_t i = 0; i <= c.second.size(); ++i) {
      const TouchBaseType type = i == 0 ? TouchBaseType::TouchBegan
                                 : i < c.second.size() ? TouchBaseType::TouchMove
                                                       : TouchBaseType::TouchFinished;
      const Vec2 at = ScreenOf(Centre(c.second[std::min(i, c.second.size() - 1)]));
      game->OnTouched(0, type, {at.x, at.y, 0});
    }
    EXPECT_EQ(GameUser::Instance().guideStep, c.step + 1);
    EXPECT_EQ(EmptyCells(), left) << "nothing merged";
    EXPECT_TRUE(game->linkLines.empty());
    Frames(35);
    EXPECT_TRUE(HoldsStep(c.step + 1));
    EXPECT_EQ(game->GuideBoardStep(), c.step + 1);
    // The next board takes its chain at once.
    Drag(Chain(c.step + 1));
    EXPECT_EQ(GameUser::Instance().guideStep, c.step + 2);
  }
}

TEST_F(Guide, TheHandSlidesAlongTheChainUntilATileIsTouched) {
  StartAt(2);  // four 2s: the hand takes 1.2 of its 1.6 path over them
  const std::vector<Dot*> tiles = game->guideDot;
  ASSERT_EQ(tiles.size(), 4u);
  game->guideMvTime = 0;
  Frames(1);
  ASSERT_TRUE(hand->ActiveSelf());
  EXPECT_TRUE(Near(HandOnBoard(), tiles[0]->Position(), 0.5f));
  EXPECT_TRUE(guideText->ActiveSelf());
  // 0.5 of the path is a quarter of the way from the second tile on.
  game->guideMvTime = 0.5f;
  Frames(1);
  const Vec2 a = tiles[1]->Position(), b = tiles[2]->Position();
  EXPECT_TRUE(Near(HandOnBoard(), a + (b - a) * 0.25f, 0.5f));
  // Past the last tile the hand starts again at the first.
  game->guideMvTime = 1.25f;
  Frames(2);
  EXPECT_TRUE(Near(HandOnBoard(), tiles[0]->Position(), 0.06f * 180));
  // It runs at 1.23 path units a second: a round over four tiles takes
  // 1.2 / 1.23 s, about 59 frames, then starts again.
  int frames = 0;
  game->guideMvTime = 0;
  for (float last = -1; game->guideMvTime > last && frames < 200; ++frames) {
    last = game->guideMvTime;
    Frames(1);
  }
  EXPECT_NEAR(frames, 1.2 / 1.23 * 60, 2);

  // A press on an empty cell leaves it; a press on a tile sends it away,
  // and a release there merges nothing and leaves the step.
  game->StartTouch(game->CellCenter(2, 6));
  Frames(1);
  EXPECT_TRUE(hand->ActiveSelf());
  game->StartTouch(tiles[1]->Position());
  game->EndTouch(tiles[1]->Position());
  Frames(1);
  EXPECT_FALSE(hand->ActiveSelf());
  EXPECT_FALSE(guideText->ActiveSelf());
  EXPECT_EQ(GameUser::Instance().guideStep, 2);
  EXPECT_TRUE(HoldsStep(2));
  // The next board brings the hand back.
  Drag(Chain(2));
  Frames(65);
  ASSERT_TRUE(HoldsStep(3));
  EXPECT_TRUE(hand->ActiveSelf());
}

TEST_F(Guide, ClosingTheAppDuringAStepStartsThatStepAgain) {
  StartAt(0);
  Drag(Chain(0));
  Frames(65);
  Drag(Chain(1));
  Frames(65);
  ASSERT_TRUE(HoldsStep(2));
  game->OnAppPaused(true);  // the app goes to the background, then is closed
  GameUser::SetInstance(GameUser{});
  ASSERT_TRUE(GameUser::ReadFromLocal());
  EXPECT_EQ(GameUser::Instance().guideStep, 2);
  game->GameInit();
  EXPECT_TRUE(HoldsStep(2));
  EXPECT_TRUE(game->isGuide);
}

TEST_F(Guide, ARecordWithAStepBelowTheFirstStartsTheTutorialFromItsBeginning) {
  StartAt(-7);
  EXPECT_EQ(GameUser::Instance().guideStep, 0);
  EXPECT_TRUE(HoldsStep(0));
}

using GuideReset = BoardTest;  // a player past the tutorial

TEST_F(GuideReset, BackToTheFirstStepWithAGiftAndTheMilestonesForgotten) {
  canvas->CreateChild("Inventory")->AddComponent<RewardInventory>();
  RewardInventory::instance->tipLightCount(1);
  RewardInventory::instance->tipRemoveCount(1);
  RewardInventory::instance->tipUndoCount(1);
  for (int64_t m = 1024; m <= 65536; m *= 2) game->CheckAndUnlockNewRange(m);
  Frames(100);
  ASSERT_EQ(game->unlockedMilestones.size(), 7u);
  Prefs().SetInt(PrefKeys::PlayerLevel, 8);
  Prefs().SetInt(PrefKeys::CurrentScore, 500);

  game->ResetGameWithGuide();
  for (int64_t m : Game::levelMilestones) EXPECT_FALSE(Prefs().HasKey(PrefKeys::Milestone(m))) << m;
  EXPECT_TRUE(game->unlockedMilestones.empty());
  EXPECT_EQ(Prefs().GetInt(PrefKeys::PlayerLevel, -1), 8) << "the level stays";
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 0);
  EXPECT_EQ(RewardInventory::instance->tipLightCount(), 4);
  EXPECT_EQ(RewardInventory::instance->tipRemoveCount(), 3);
  EXPECT_EQ(RewardInventory::instance->tipUndoCount(), 4);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::IsGuide1, -1), 1);
  EXPECT_NE(Storage::ReadConfig(Storage::TypeInfos, "").find("\"guideStep\":0"), std::string::npos);
  EXPECT_TRUE(game->isGuide);
  std::vector<int> step0(35, -1);
  step0[2 * 7 + 4] = step0[2 * 7 + 3] = 0;
  EXPECT_EQ(game->Levels(), step0);

  // Reached again, a milestone is celebrated again.
  LogCapture log;
  game->CheckAndUnlockNewRange(1024);
  EXPECT_EQ(log.Count("Milestone Reached: 1024"), 1);
  EXPECT_TRUE(confetti->ActiveSelf());
}

}  // namespace
}  // namespace boardtest
