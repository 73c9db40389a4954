// Crowns on the largest tiles, the double-up announcement, and the
// milestone celebration with the player level it raises.
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/store/PrefKeys.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"
#include "services/Haptics.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using Crowned = std::set<std::pair<int, int>>;

class Crowns : public BoardTest {
 protected:
  // Small tiles everywhere with moves among them (no game ends meanwhile),
  // a 2048 at (2, 3) and two 1024s beside it at (0, 3) and (1, 3).
  void TwoThousandAndTwoOnes() {
    FillEvery([](int x, int y) { return 1 + (x + y) % 3; });
    Put(10, 2, 3);
    Put(9, 0, 3);
    Put(9, 1, 3);
    game->holdTouchTim = 0;
  }
  // The cells whose tiles show a crown.
  Crowned Shown() const {
    Crowned out;
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 7; ++y)
        if (const Dot* d = game->dots[x][y]; d && d->Crown->ActiveSelf()) out.insert({x, y});
    return out;
  }
  bool Announced() const { return crownPopup->Object()->ActiveSelf(); }
  // Runs frames until the announcement and its mark are over.
  void AnnouncementOver() {
    Frames(100);
    ASSERT_FALSE(Announced());
    ASSERT_FALSE(doubleUp->ActiveSelf());
  }
};

TEST_F(Crowns, TheLargestTileAloneWearsACrownAndNothingIsAnnounced) {
  TwoThousandAndTwoOnes();
  game->UpdateCrownStatus();
  EXPECT_EQ(Shown(), (Crowned{{2, 3}}));
  EXPECT_EQ(game->previousCrownedPositions, (Crowned{{2, 3}}));
  EXPECT_FALSE(Announced());
  EXPECT_FALSE(doubleUp->ActiveSelf());
  EXPECT_FALSE(game->crownSoundEffect->IsPlaying());
}

TEST_F(Crowns, ASecondEqualTileAnnouncesADoubleCrownOnceAndAFallingCrownAgain) {
  TwoThousandAndTwoOnes();
  game->UpdateCrownStatus();
  // The two 1024s make a second 2048 next to the first.
  Drag({{0, 3}, {1, 3}});
  ASSERT_EQ(game->dots[1][3]->number, 2048);
  EXPECT_EQ(Shown(), (Crowned{{1, 3}, {2, 3}}));
  ASSERT_TRUE(Announced());
  EXPECT_TRUE(doubleUp->ActiveSelf());
  EXPECT_TRUE(game->crownSoundEffect->IsPlaying());
  // The picture fades in over half a second, stays half a second and fades
  // out over the last half; the mark stays the whole 1.5 s.
  EXPECT_LT(crownPopup->color.a, 0.1f);
  Frames(15);
  EXPECT_NEAR(crownPopup->color.a, 0.5f, 0.05f);
  Frames(20);
  EXPECT_EQ(crownPopup->color.a, 1.f);
  Frames(25);
  EXPECT_EQ(crownPopup->color.a, 1.f) << "held";
  Frames(15);
  EXPECT_NEAR(crownPopup->color.a, 0.5f, 0.08f);
  EXPECT_TRUE(doubleUp->ActiveSelf());
  Frames(18);
  EXPECT_FALSE(Announced());
  EXPECT_FALSE(doubleUp->ActiveSelf());

  // The next refill leaves both 2048s where they are: no announcement.
  Put(1, 4, 6);
  game->SetCell(4, 6, -1);
  game->FillDots(false);
  EXPECT_EQ(Shown(), (Crowned{{1, 3}, {2, 3}}));
  EXPECT_FALSE(Announced());
  EXPECT_FALSE(doubleUp->ActiveSelf());

  // A crowned tile falling to a new cell counts as a new crown.
  Frames(60);
  game->SetCell(2, 2, -1);
  game->FillDots(false);
  EXPECT_EQ(Shown(), (Crowned{{1, 3}, {2, 2}}));
  EXPECT_TRUE(Announced());
  EXPECT_TRUE(doubleUp->ActiveSelf());
}

TEST_F(Crowns, BelowAThousandNoTileWearsACrownAndOldCrownsGo) {
  TwoThousandAndTwoOnes();
  game->UpdateCrownStatus();
  ASSERT_EQ(Shown(), (Crowned{{2, 3}}));
  // The board's highest tile is now a 512.
  Put(8, 2, 3);
  Put(8, 0, 3);
  Put(5, 1, 3);
  game->dots[4][4]->SetCrownActive(true);  // left over from anything
  game->UpdateCrownStatus();
  EXPECT_TRUE(Shown().empty());
  EXPECT_TRUE(game->previousCrownedPositions.empty());
}

TEST_F(Crowns, ATileFromThePoolComesWithoutItsOldCrown) {
  TwoThousandAndTwoOnes();
  game->UpdateCrownStatus();
  Dot* crowned = game->dots[2][3];
  ASSERT_TRUE(crowned->Crown->ActiveSelf());
  Empty();
  for (int i = 0; i < 35; ++i) {  // every pooled tile is taken again
    Dot* d = Put(0, i / 7, i % 7);
    EXPECT_FALSE(d->Crown->ActiveSelf());
  }
}

TEST_F(Crowns, DuringTheTutorialCrownsAreNeitherPlacedNorRemoved) {
  TwoThousandAndTwoOnes();
  game->dots[0][0]->SetCrownActive(true);
  game->isGuide = true;
  game->UpdateCrownStatus();
  EXPECT_EQ(Shown(), (Crowned{{0, 0}}));
  EXPECT_TRUE(game->previousCrownedPositions.empty());
  game->isGuide = false;
  game->UpdateCrownStatus();
  EXPECT_EQ(Shown(), (Crowned{{2, 3}}));
}

TEST_F(Crowns, AfterAnUndoEveryCrownCountsAsNew) {
  canvas->CreateChild("Inventory")->AddComponent<RewardInventory>();
  RewardInventory::instance->tipUndoCount(1);
  TwoThousandAndTwoOnes();
  Put(10, 0, 3);
  Put(10, 1, 3);
  Put(0, 4, 0);
  Put(0, 4, 1);
  game->UpdateCrownStatus();
  ASSERT_EQ(Shown(), (Crowned{{0, 3}, {1, 3}, {2, 3}}));
  AnnouncementOver();
  Drag({{4, 0}, {4, 1}});  // a small merge away from the crowns
  EXPECT_FALSE(Announced());
  Frames(60);
  panel->OnUndo();
  ASSERT_FALSE(game->undoDotList.has_value()) << "the undo ran";
  EXPECT_EQ(Shown(), (Crowned{{0, 3}, {1, 3}, {2, 3}}));
  EXPECT_TRUE(Announced());
}

// ------------------------------------------------------------ milestones ---

class RecordingDevice : public HapticsDevice {
 public:
  std::vector<std::vector<int64_t>> patterns;
  void OneShot(int64_t, int) override {}
  void Pattern(const std::vector<int64_t>& timings, const std::vector<int>&) override { patterns.push_back(timings); }
};

class Milestones : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    Haptics::SetDevice(&device);
  }
  void TearDown() override {
    Haptics::SetDevice(nullptr);
    BoardTest::TearDown();
  }
  int Level() const { return Prefs().GetInt(PrefKeys::PlayerLevel, -1); }
  RecordingDevice device;
};

TEST_F(Milestones, AMilestoneRaisesTheLevelAtOnceAndTheConfettiThenShowIt) {
  ASSERT_FALSE(Prefs().HasKey(PrefKeys::PlayerLevel));  // read as level 1
  game->CheckAndUnlockNewRange(1024);
  // The level is the milestone's from its move on (the next refill widens
  // by it); the celebration shows it.
  EXPECT_EQ(Level(), 2);
  EXPECT_TRUE(confetti->ActiveSelf());
  EXPECT_TRUE(game->Confetti_Sound->IsPlaying());
  ASSERT_EQ(device.patterns.size(), 1u);
  EXPECT_EQ(device.patterns[0], (std::vector<int64_t>{0, 45, 40, 60, 40, 90}));
  Frames(95);  // 1.58 s
  EXPECT_FALSE(levelUp->ActiveSelf());
  EXPECT_NE(levelLabel->text, "Level : 2");
  Frames(2);
  EXPECT_TRUE(levelUp->ActiveSelf());
  EXPECT_EQ(Level(), 2);
  EXPECT_EQ(levelLabel->text, "Level : 2");
  EXPECT_FALSE(confetti->ActiveSelf());
}

TEST_F(Milestones, MilestonesComeOneAtATimeTheLowestMissingFirstEachALevel) {
  // A merge far past several milestones reaches only the lowest missing one.
  const struct {
    int64_t value;
    int64_t reached;  // 0: none
    int level;
  } steps[] = {{512, 0, -1}, {4096, 1024, 2}, {4096, 2048, 3}, {2048, 0, 3}, {1LL << 20, 4096, 4}};
  for (const auto& s : steps) {
    SCOPED_TRACE(testing::Message() << s.value);
    const size_t before = game->unlockedMilestones.size();
    game->CheckAndUnlockNewRange(s.value);
    EXPECT_EQ(game->unlockedMilestones.size(), before + (s.reached ? 1 : 0));
    if (s.reached) {
      EXPECT_EQ(game->lastMilestoneUnlocked, s.reached);
    }
    Frames(100);
    EXPECT_EQ(Level(), s.level);
  }
  EXPECT_EQ(device.patterns.size(), 3u);
}

TEST_F(Milestones, ABoardHiddenDuringTheCelebrationStillRaisesTheLevelOnce) {
  game->CheckAndUnlockNewRange(1024);
  Frames(30);
  boardObj->SetActive(false);
  EXPECT_EQ(Level(), 2);
  EXPECT_FALSE(confetti->ActiveSelf());
  boardObj->SetActive(true);
  Frames(120);
  EXPECT_EQ(Level(), 2);
  EXPECT_FALSE(confetti->ActiveSelf());
}

TEST_F(Milestones, WithoutTheLevelUpDisplayTheLevelRisesAndTheConfettiStays) {
  game->ObjectToActive = nullptr;
  game->CheckAndUnlockNewRange(1024);
  Frames(120);
  EXPECT_EQ(Level(), 2);
  EXPECT_TRUE(confetti->ActiveSelf());
}

}  // namespace
}  // namespace boardtest
