// Letting go of a chain: the merge into the head, score, coins and praise,
// the undo snapshot, the merged tiles' way into the head, the highest tile
// records and the milestones.
#include <algorithm>
#include <climits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/audio/AudioSystem.h"
#include "app/store/PrefKeys.h"
#include "board/Res.h"
#include "board/TouchBase.h"
#include "engine/Accessibility.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Prefs;
using engine::Vec2;

using Merge = BoardTest;

// Column 0 upwards, then column 1 downwards: twelve cells, each a neighbour
// of the one before.
std::vector<Cell> Snake(size_t n) {
  std::vector<Cell> path;
  for (int y = 0; y < 7; ++y) path.push_back({0, y});
  for (int y = 6; y >= 0; --y) path.push_back({1, y});
  path.resize(n);
  return path;
}

bool OnBoard(const Game& g, const Dot* d) {
  for (const auto& column : g.dots)
    if (std::find(column.begin(), column.end(), d) != column.end()) return true;
  return false;
}

TEST_F(Merge, TheHeadTakesTheLevelOfTheOtherTilesSum) {
  struct Case {
    std::vector<int> levels;  // first to head
    int head;                 // the head's new level
    int coins;
    const char* floating;  // the floating text, when coins were won
    int64_t targetGain;    // the game screen's target score
    int64_t undoScore;
  } cases[] = {
      {{0, 0}, 1, 0, nullptr, 0, 0},           // 2,2 -> 4
      {{0, 0, 1}, 2, 0, nullptr, 0, 0},        // 2,2,4 -> 8
      {{0, 0, 0}, 2, 0, nullptr, 0, 0},        // 2,2,2 -> 8
      {{0, 0, 0, 0}, 2, 0, nullptr, 0, 0},     // 2,2,2,2 -> 8 (6 is not a power of two)
      {{0, 0, 0, 0, 0}, 3, 0, nullptr, 0, 0},  // five 2s -> 16
      {{0, 0, 1, 1, 2}, 3, 0, nullptr, 0, 0},  // 2+2+4+4 = 12 -> 16
      {{2, 2, 2, 2, 2, 2}, 5, 1, "+4", 1, -2},  // six 8s -> 64, a Great
      {{4, 4, 4, 5, 5, 6}, 7, 1, "+22", 7, -14},  // 32+32+32+64+64 = 224 -> 256
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.levels.size() << " tiles, head level " << c.levels.back());
    Empty();
    Prefs().SetInt(PrefKeys::Coins, 3);
    floatingText->Object()->SetActive(false);
    const std::vector<Cell> path = Snake(c.levels.size());
    std::vector<Dot*> tiles;
    for (size_t i = 0; i < path.size(); ++i) tiles.push_back(Put(c.levels[i], path[i]));
    Dot* head = tiles.back();
    const int64_t targetBefore = panel->targetScore;

    const size_t mark = SoundMark();
    Drag(path);
    EXPECT_EQ(head->numberLevel, c.head);
    EXPECT_EQ(head->number, Dot::ValueOfLevel(c.head));
    // Its look keeps the old value until the chain has slid into it.
    EXPECT_EQ(head->labDot->text, Game::FormatNumber(Dot::ValueOfLevel(c.levels.back())));
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), 3 + c.coins);
    if (c.coins > 0) {
      EXPECT_EQ(coinsLabel->text, std::to_string(3 + c.coins));
    }
    EXPECT_EQ(floatingText->Object()->ActiveSelf(), c.floating != nullptr);
    if (c.floating) {
      EXPECT_EQ(floatingText->text, c.floating);
    }
    EXPECT_EQ(panel->targetScore - targetBefore, c.targetGain);
    EXPECT_EQ(game->undoScore, c.undoScore);
    const auto sounds = SoundsSince(mark);
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "pageflip"), sounds.end());

    // The chain is gone and its segments are back in the pool; the board is
    // full again and the head fell to the bottom of its column.
    EXPECT_TRUE(game->linkLines.empty());
    EXPECT_EQ(EmptyCells(), 0);
    EXPECT_EQ(game->dots[0][0], head);
    for (size_t i = 0; i + 1 < tiles.size(); ++i) EXPECT_FALSE(OnBoard(*game, tiles[i])) << "tile " << i;
  }
}

// The head shows its new value when the chain's other tiles have slid into
// it (each hidden under its face as it gets there), with a flash and a burst
// of pieces in its colour, bigger for a longer chain; never later than the
// longest wait.
TEST_F(Merge, TheHeadShowsItsNewValueWhenTheChainHasSlidIntoIt) {
  std::map<size_t, size_t> pieces;
  for (size_t n : {2u, 3u, 6u, 12u}) {
    SCOPED_TRACE(testing::Message() << n << " tiles");
    Empty();
    const std::vector<Cell> path = Snake(n);
    std::vector<Dot*> tiles;
    for (Cell c : path) tiles.push_back(Put(2, c));
    Dot* head = tiles.back();
    Drag(path);
    const int merged = rules::MergedLevel(8 * static_cast<int64_t>(n - 1));
    EXPECT_EQ(head->numberLevel, merged);
    EXPECT_EQ(head->labDot->text, "8");
    EXPECT_EQ(head->imgDot->color, Res::ColorOfLevel(2));
    EXPECT_FALSE(head->flashDot->Object()->ActiveSelf());
    EXPECT_EQ(effects->Playing(), 0);

    int frames = 0;
    while (head->LabelWaiting() && frames < 120) {
      Frames(1);
      ++frames;
    }
    EXPECT_LE(frames, static_cast<int>(Dot::kLabelWaitMax * 60) + 1);
    for (size_t i = 0; i + 1 < tiles.size(); ++i) {
      const Dot* t = tiles[i];
      EXPECT_TRUE(!t->Object()->ActiveSelf() || !t->baseDotTran->ActiveSelf()) << "tile " << i << " still in sight";
    }
    EXPECT_EQ(head->labDot->text, Game::FormatNumber(head->number));
    EXPECT_EQ(head->imgDot->color, Res::ColorOfLevel(merged));
    EXPECT_TRUE(head->flashDot->Object()->ActiveSelf());
    EXPECT_EQ(effects->Playing(), 1);
    Frames(1);
    pieces[n] = effects->PiecesFlying();
    // All gone a second later.
    Frames(60);
    EXPECT_FALSE(head->flashDot->Object()->ActiveSelf());
    EXPECT_EQ(effects->Playing(), 0);
  }
  EXPECT_GT(pieces[2], 0u);
  EXPECT_LT(pieces[2], pieces[6]);
  EXPECT_LT(pieces[6], pieces[12]);
}

// A new level while the head waits (an undo, a restart) shows at once, and the
// tiles arriving afterwards change nothing; with less motion asked for, the
// value shows after the slide without a flash or a burst.
TEST_F(Merge, TheWaitingHeadGivesWayToANewLevelAndToLessMotion) {
  for (bool reduced : {false, true}) {
    SCOPED_TRACE(reduced ? "less motion" : "a new level during the wait");
    engine::access::SetReduceMotion(reduced);
    Empty();
    const std::vector<Cell> path = Snake(4);
    std::vector<Dot*> tiles;
    for (Cell c : path) tiles.push_back(Put(2, c));
    Dot* head = tiles.back();
    Drag(path);
    ASSERT_TRUE(head->LabelWaiting());
    if (!reduced) {
      head->UpdateNumLevel(7);
      EXPECT_FALSE(head->LabelWaiting());
      EXPECT_EQ(head->labDot->text, "256");
    }
    Frames(40);
    EXPECT_EQ(head->labDot->text, Game::FormatNumber(head->number));
    EXPECT_FALSE(head->flashDot->Object()->ActiveSelf());
    EXPECT_EQ(effects->Playing(), 0);
  }
}

TEST_F(Merge, AFullBalanceStaysFullWhenTheChainWinsCoins) {
  Prefs().SetInt(PrefKeys::Coins, INT_MAX);
  FillEvery([](int x, int y) { return 10 + x * 7 + y; });
  for (int y = 0; y < 6; ++y) Put(2, 0, y);
  Drag({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}});  // a Great: one coin
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), INT_MAX);
}

TEST_F(Merge, TheUndoSnapshotHoldsTheChainAsItWas) {
  Put(1, 2, 2);
  Put(1, 2, 3);
  Put(2, 3, 3);
  Dot* h = Put(2, 3, 4);
  Drag({{2, 2}, {2, 3}, {3, 3}, {3, 4}});
  ASSERT_TRUE(game->undoDotTarget.has_value());
  EXPECT_EQ(game->undoDotTarget->numberLevel, 2);
  EXPECT_EQ(game->undoDotTarget->mPos, (Vec2{3, 4}));
  ASSERT_TRUE(game->undoDotList.has_value());
  ASSERT_EQ(game->undoDotList->size(), 3u);
  const SimpleDot expected[] = {{1, {2, 2}}, {1, {2, 3}}, {2, {3, 3}}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ((*game->undoDotList)[i].numberLevel, expected[i].numberLevel) << i;
    EXPECT_EQ((*game->undoDotList)[i].mPos, expected[i].mPos) << i;
  }
  EXPECT_EQ(h->numberLevel, 4);  // 4+4+8 = 16: level 4, a 32
}

TEST_F(Merge, MergedTilesGlideIntoTheHeadAndReturnToThePool) {
  FillEvery([](int x, int y) { return 10 + x * 7 + y; });  // no two alike
  Dot* a = Put(0, 1, 1);
  Dot* b = Put(0, 1, 2);
  Dot* c = Put(0, 2, 2);
  Dot* head = Put(0, 2, 3);
  const Vec2 headCell = Centre({2, 3});
  Drag({{1, 1}, {1, 2}, {2, 2}, {2, 3}});

  for (Dot* t : {a, b, c}) {
    EXPECT_FALSE(OnBoard(*game, t));
    EXPECT_EQ(t->mvToTarget, head->Object());
    EXPECT_TRUE(t->Object()->ActiveSelf());
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), t), 0);
  }
  std::vector<float> before;
  for (Dot* t : {a, b, c}) before.push_back((t->Position() - head->Position()).Magnitude());
  Frames(3);
  for (size_t i = 0; i < 3; ++i) {
    Dot* t = std::vector<Dot*>{a, b, c}[i];
    EXPECT_LT((t->Position() - head->Position()).Magnitude(), before[i]);
  }
  Frames(120);
  for (Dot* t : {a, b, c}) {
    EXPECT_FALSE(t->Object()->ActiveSelf());
    EXPECT_EQ(std::count(game->cacheDots.begin(), game->cacheDots.end(), t), 1);
  }
  // The head fell into the cell the tile below it left, and rests there.
  EXPECT_EQ(game->dots[2][2], head);
  EXPECT_EQ(head->mPos, (Vec2{2, 2}));
  EXPECT_EQ(head->Position(), game->CellCenter(2, 2));
  EXPECT_NE(head->Position(), headCell);
}

TEST_F(Merge, ReleasingASingleTileChangesNothing) {
  FillEvery([](int x, int y) { return (x + 2 * y) % 3; });
  const std::vector<int> levels = game->Levels();
  const size_t mark = SoundMark();
  struct Case {
    const char* what;
    Vec2 end;
  } cases[] = {
      {"let go on the tile", Centre({2, 3})},
      {"let go far from it", Centre({2, 3}) + Vec2{3 * game->cellWidth, 600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->StartTouch(Centre({2, 3}));
    game->HoldTouch(c.end);
    game->EndTouch(c.end);
    EXPECT_EQ(game->Levels(), levels);
    EXPECT_FALSE(game->undoDotTarget.has_value());
    EXPECT_FLOAT_EQ(game->holdTouchTim, 0.f);
    EXPECT_EQ(panel->targetScore, 0);
    // No link is left showing from the tile to where the finger was lifted.
    EXPECT_TRUE(game->linkLines.empty());
    for (Line* l : game->cacheLines) EXPECT_FALSE(l->Object()->ActiveSelf());
  }
  const auto sounds = SoundsSince(mark);
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "pageflip"), 0);
}

TEST(PraiseTiers, AtTheirBoundaries) {
  using P = Game::Praise;
  struct Case {
    size_t n;
    int64_t highest;
    P praise;
  } cases[] = {
      {2, 4, P::None},
      {5, 4, P::None},
      {6, 4, P::Great},
      {6, 2000000000, P::Great},
      {7, 2048, P::Awesome},
      {8, 2048, P::Awesome},
      {9, 2048, P::Amazing},   // X = 9 below a million
      {8, 999999, P::Awesome},
      {8, 1000000, P::Amazing},  // X = 8 from a million
      {8, 1048576, P::Amazing},
      {11, 5000, P::Amazing},
      {12, 5000, P::OhWow},      // Y = 12 below ten thousand
      {11, 9999, P::Amazing},
      {11, 10000, P::OhWow},     // Y = 11 from ten thousand
      {11, 20000, P::OhWow},
      {11, 1000000, P::Amazing},  // a million to a billion: Y = 12 again
      {11, 999999999, P::Amazing},
      {12, 999999999, P::OhWow},
      {11, 1000000000, P::OhWow},  // Y = 11 from a billion, X back to 9
      {11, 2000000000, P::OhWow},
      {8, 2000000000, P::Awesome},
      {9, 2000000000, P::Amazing},
      {35, 4, P::OhWow},
      {100000, 4, P::OhWow},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Game::PraiseFor(c.n, c.highest), c.praise) << "n " << c.n << " highest " << c.highest;
}

TEST_F(Merge, PraiseShowsItsWordPaysItsCoinsAndHidesAgain) {
  struct Case {
    size_t n;
    int highTile;  // level of a tile away from the chain, -1 for none
    engine::SceneObject* const* word;
    int coins;
  } cases[] = {
      {5, -1, nullptr, 0},
      {6, -1, &greatWord, 1},
      {7, 10, &awesomeWord, 5},     // highest 2048
      {9, 10, &amazingWord, 10},
      {12, 10, &ohWowWord, 25},
      {11, 13, &ohWowWord, 25},     // highest 16384: Y = 11
      {8, 19, &amazingWord, 10},    // highest 1048576: X = 8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n << " tiles, high tile level " << c.highTile);
    Empty();
    game->CancelInvoke("GameFinish");  // a refilled board without moves must not end the game here
    Prefs().SetInt(PrefKeys::Coins, 0);
    const std::vector<Cell> path = Snake(c.n);
    for (Cell cell : path) Put(0, cell);
    if (c.highTile >= 0) Put(c.highTile, 4, 6);
    Drag(path);
    EXPECT_EQ(Prefs().GetInt(PrefKeys::Coins, 0), c.coins);
    for (engine::SceneObject* w : {greatWord, awesomeWord, amazingWord, ohWowWord})
      EXPECT_EQ(w->ActiveSelf(), c.word && w == *c.word) << w->Name();
    if (c.word) {
      EXPECT_EQ(floatingText->text, "+" + Game::FormatNumber(static_cast<int64_t>(2 * (c.n - 1)) / 10));
    }
    Frames(100);  // 1.67 s
    for (engine::SceneObject* w : {greatWord, awesomeWord, amazingWord, ohWowWord})
      EXPECT_FALSE(w->ActiveSelf()) << w->Name();
  }
}

TEST_F(Merge, ASecondPraiseStaysItsFullTimeToo) {
  // Two Greats one second apart: the word of the second stays its 1.5 s,
  // whatever became of the first one's timer.
  const auto greatMerge = [&] {
    Empty();
    game->CancelInvoke("GameFinish");
    const std::vector<Cell> path = Snake(6);
    for (Cell c : path) Put(0, c);
    Drag(path);
  };
  greatMerge();
  ASSERT_TRUE(greatWord->ActiveSelf());
  Frames(60);
  greatMerge();
  ASSERT_TRUE(greatWord->ActiveSelf());
  Frames(42);  // 0.7 s after the second, 1.7 s after the first
  EXPECT_TRUE(greatWord->ActiveSelf());
  Frames(60);
  EXPECT_FALSE(greatWord->ActiveSelf());
}

TEST_F(Merge, ThePraiseChimeFollowsTheSoundSwitch) {
  for (bool soundOn : {true, false}) {
    SCOPED_TRACE(soundOn ? "sound on" : "sound off");
    AudioSystem::SwitchSound(soundOn);
    Empty();
    const std::vector<Cell> path = Snake(6);
    for (Cell c : path) Put(0, c);
    Drag(path);
    game->CancelInvoke("GameFinish");
    ASSERT_TRUE(greatWord->ActiveSelf());
    ASSERT_TRUE(game->greatAudioSource->IsPlaying());
    EXPECT_EQ(game->greatAudioSource->EffectiveVolume(), soundOn ? 1.f : 0.f);
    Frames(100);  // the word and its chime are over
  }
}

TEST_F(Merge, TheFloatingScoreRisesFromThePraiseWordAndFades) {
  // 2.5 world units up in 2.5 s from where the word stands, fading out, then
  // back to its resting place, hidden.
  engine::SceneObject* label = floatingText->Object();
  const Vec2 resting = label->WorldPosition();
  const std::vector<Cell> path = Snake(6);
  for (Cell c : path) Put(0, c);
  Drag(path);
  game->CancelInvoke("GameFinish");
  const Vec2 word = greatWord->WorldPosition();
  ASSERT_FALSE(Near(word, resting));
  ASSERT_TRUE(label->ActiveSelf());
  EXPECT_TRUE(Near(label->WorldPosition(), word, 1e-4f));
  for (int frame = 1; frame <= 24; ++frame) {
    Frames(1, 0.1f);
    const float t = 0.1f * static_cast<float>(frame);
    SCOPED_TRACE(testing::Message() << t << " s");
    EXPECT_TRUE(Near(label->WorldPosition(), {word.x, word.y + t}, 1e-3f));
    EXPECT_NEAR(floatingText->color.a, 1.f - t / 2.5f, 1e-3f);
    ASSERT_TRUE(label->ActiveSelf());
  }
  Frames(2, 0.1f);  // 2.6 s: over (ten 0.1 s frames sum to a little less than 1 s)
  EXPECT_FALSE(label->ActiveSelf());
  EXPECT_TRUE(Near(label->WorldPosition(), resting, 1e-4f));
}

TEST_F(Merge, HighestBlockRecords) {
  struct Case {
    int level;
    int stored;  // the low 32 bits of the value
    const char* formatted;
  } cases[] = {
      {0, 2, "2"},
      {12, 8192, "8192"},
      {13, 16384, "16K"},
      {29, 1073741824, "1B"},
      {30, INT_MIN, "2B"},  // 2^31
      {31, 0, "4B"},        // 2^32
      {32, 0, "8B"},
      {39, 0, "1T"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    Empty();
    Put(0, 0, 0);
    Put(c.level, 3, 5);
    game->UpdateHighestBlock();
    EXPECT_EQ(Prefs().GetInt(PrefKeys::HighestBlockValue, -7), c.stored);
    EXPECT_EQ(Prefs().GetString(PrefKeys::HighestBlockFormatted, "?"), c.formatted);
    EXPECT_EQ(game->GetHighestBlockValue(), Dot::ValueOfLevel(c.level));
  }
}

TEST_F(Merge, DigitCountRisesOnceAndNeverFalls) {
  Empty();
  Prefs().DeleteKey(PrefKeys::LastUnlockedDigitCount);
  Put(12, 0, 0);
  Put(12, 0, 1);
  game->UpdateHighestBlock();
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LastUnlockedDigitCount, 0), 4);

  LogCapture log;
  Drag({{0, 0}, {0, 1}});  // 8192 + 8192 -> 16384
  EXPECT_EQ(game->GetHighestBlockValue(), 16384);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LastUnlockedDigitCount, 0), 5);
  EXPECT_EQ(log.Count("New Digit Range Unlocked: 16384 (5 digits)"), 1);
  EXPECT_EQ(log.Count("New Digit Range Unlocked"), 1);

  // A board of smaller tiles keeps the count.
  FillEvery([](int x, int y) { return (x + y) % 4; });
  game->UpdateHighestBlock();
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LastUnlockedDigitCount, 0), 5);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::HighestBlockValue, 0), 16);
  EXPECT_EQ(log.Count("New Digit Range Unlocked"), 1);
}

TEST_F(Merge, MilestonesUnlockOneAtATime) {
  ASSERT_TRUE(game->unlockedMilestones.empty());
  struct Step {
    int64_t value;
    int64_t unlocks;  // 0: nothing new
  } steps[] = {{1000, 0}, {4096, 1024}, {4096, 2048}, {2048, 0}, {4096, 4096}, {4096, 0}, {1LL << 40, 8192}};
  std::vector<int64_t> unlocked;
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "value " << s.value);
    game->CheckAndUnlockNewRange(s.value);
    if (s.unlocks) {
      unlocked.push_back(s.unlocks);
      EXPECT_EQ(game->lastMilestoneUnlocked, s.unlocks);
    }
    EXPECT_EQ(std::vector<int64_t>(game->unlockedMilestones.begin(), game->unlockedMilestones.end()), unlocked);
    for (int64_t m : Game::levelMilestones)
      EXPECT_EQ(Prefs().GetInt(PrefKeys::Milestone(m), 0),
                std::find(unlocked.begin(), unlocked.end(), m) != unlocked.end() ? 1 : 0)
          << m;
  }
}

TEST_F(Merge, AMergeUnlocksTheFirstMilestoneOnly) {
  Empty();
  Put(12, 0, 0);
  Put(12, 0, 1);
  LogCapture log;
  Drag({{0, 0}, {0, 1}});
  EXPECT_EQ(game->unlockedMilestones, (std::set<int64_t>{1024}));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::Milestone(1024), 0), 1);
  EXPECT_FALSE(Prefs().HasKey(PrefKeys::Milestone(2048)));
  EXPECT_EQ(log.Count("Milestone Reached: 1024"), 1);
}

TEST_F(Merge, StoredMilestonesAreKnownToANewBoard) {
  Prefs().SetInt(PrefKeys::Milestone(1024), 1);
  Prefs().SetInt(PrefKeys::Milestone(2048), 1);
  Prefs().SetInt(PrefKeys::Milestone(8192), 0);
  engine::SceneObject* other = canvas->CreateChild("OtherBoard");
  other->AddComponent<TouchBase>();
  Game* second = other->AddComponent<Game>();
  EXPECT_EQ(second->unlockedMilestones, (std::set<int64_t>{1024, 2048}));
  second->CheckAndUnlockNewRange(1LL << 20);
  EXPECT_EQ(second->lastMilestoneUnlocked, 4096);
  other->Destroy();
  Frames(1);
  Game::main = game;
}

}  // namespace
}  // namespace boardtest
