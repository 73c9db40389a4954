// The board controller over its model: a whole game played on the tiles,
// as a player plays it (chains drawn cell by cell, the hammer tapped, the
// undo pressed, the finished board revived, rescued and continued), is its
// replay. After every move the tiles show the model's levels and the score
// heard is the model's; the replay played again on the pure model ends in
// the same state, random stream included; and the looks' draws from the
// global generator (shakes, particles, praise) never move the game's
// stream: a game whose looks draw differently is the same game.
#include <regex>
#include <string>
#include <vector>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "board/model/Replay.h"
#include "economy/RewardInventory.h"
#include "engine/Accessibility.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "sim/Policy.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

using engine::Vec2;
using engine::Vec3;

// The score as the game screen keeps it, and the end of the game.
struct Scorer : BoardListener {
  int64_t score = 0;
  int finishes = 0;
  void AddScore(int64_t addNum) override { score += addNum / 2; }
  void GameFinish() override { ++finishes; }
  int64_t GameScore() const override { return score; }
};

struct Played {
  std::string replay;
  std::string state;
  model::MoveCounts counts;
};

class ModelAgrees : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    canvas->CreateChild("Inventory")->AddComponent<RewardInventory>();
    ASSERT_NE(RewardInventory::instance, nullptr);
    game->listener = &scorer;
  }
  void TearDown() override {
    engine::access::SetReduceMotion(false);
    BoardTest::TearDown();
  }

  void Touch(TouchBaseType type, Cell c) {
    const Vec2 s = ScreenOf(Centre(c));
    game->OnTouched(0, type, Vec3{s.x, s.y, 0});
  }
  // Frames until the board takes a touch again (or the game has finished).
  void Settle() {
    for (int i = 0; i < 200 && (game->holdTouchTim > 0 || game->IsEnding()); ++i) Frames(1, 0.1f);
  }
  bool AtRest() const {
    for (const auto& column : game->dots)
      for (const Dot* d : column)
        if (d && (d->Position() - d->targetPos).SqrMagnitude() > 1e-6f) return false;
    return true;
  }
  void ExpectInStep(const char* after) {
    SCOPED_TRACE(after);
    ASSERT_TRUE(game->ViewFollowsModel());
    EXPECT_EQ(scorer.score, GameModel().Score());
    EXPECT_EQ(game->undoDotList.has_value(), GameModel().CanUndo());
  }

  // A whole game on a new board of `seed`: random chains, a hammer blow on
  // every seventh move and an undo on every eleventh while they last, and
  // at the end a revive, a rescue and a continue. With `noisyLooks` the
  // global generator is reseeded and drawn from between the moves, and the
  // tiles move with reduced motion.
  Played Play(uint64_t seed, bool noisyLooks) {
    engine::access::SetReduceMotion(noisyLooks);
    RewardInventory::instance->tipRemoveCount(9);
    RewardInventory::instance->tipUndoCount(9);
    scorer = {};
    // A player of level 1 without milestones, past the first deal.
    engine::Prefs().DeleteKey(PrefKeys::PlayerLevel);
    for (int64_t m : Game::levelMilestones) engine::Prefs().DeleteKey(PrefKeys::Milestone(m));
    game->unlockedMilestones.clear();
    engine::Prefs().SetInt(PrefKeys::IsGuide1, 0);
    engine::Entropy::SetFixedSeed(seed);
    game->GameInit();
    EXPECT_NE(game->RunningReplay(), nullptr) << "a new game is recorded";
    model::RandomStream choices(seed);
    int hammers = 2, undos = 2;
    model::MoveKind ends[] = {model::MoveKind::Revive, model::MoveKind::Rescue, model::MoveKind::Continue};
    size_t nextEnd = 0;
    for (int move = 1; move < 2000; ++move) {
      if (noisyLooks) {
        engine::Random::InitState(move * 7919);
        for (int i = 0; i < move % 13; ++i) engine::Random::value();
      }
      Settle();
      if (game->Finished()) {
        if (nextEnd == std::size(ends)) break;
        const model::MoveKind kind = ends[nextEnd++];
        if (kind == model::MoveKind::Revive)
          EXPECT_TRUE(game->Revive());
        else
          EXPECT_EQ(game->RescueBoard(kind), model::kRescueTiles);
        ExpectInStep("a go-on");
        continue;
      }
      const model::BoardModel& m = GameModel();
      if (move % 11 == 0 && undos > 0 && m.CanUndo()) {
        --undos;
        EXPECT_TRUE(game->TipUndo());
        ExpectInStep("an undo");
        continue;
      }
      if (move % 7 == 0 && hammers > 0) {
        --hammers;
        const model::Cell target{static_cast<int>(choices.Below(5)), static_cast<int>(choices.Below(7))};
        EXPECT_TRUE(game->TipRemove());
        Touch(TouchBaseType::TouchBegan, {target.x, target.y});
        Touch(TouchBaseType::TouchFinished, {target.x, target.y});
        ExpectInStep("a hammer blow");
        continue;
      }
      sim::Chain chain;
      if (!sim::RandomChain(m, choices, chain)) {
        ADD_FAILURE() << "a settled board without a move that did not end";
        break;
      }
      std::vector<Cell> path;
      for (const model::Cell c : chain.Cells()) path.push_back({c.x, c.y});
      Touch(TouchBaseType::TouchBegan, path.front());
      for (size_t i = 1; i < path.size(); ++i) Touch(TouchBaseType::TouchMove, path[i]);
      Touch(TouchBaseType::TouchFinished, path.back());
      ExpectInStep("a chain");
    }
    EXPECT_EQ(nextEnd, std::size(ends)) << "the game was played to its end three times";
    Played p;
    if (const model::Replay* r = game->RunningReplay()) p.replay = r->ToText();
    p.state = model::StateText(GameModel());
    p.counts = GameModel().Counts();
    return p;
  }

  Scorer scorer;
};

TEST_F(ModelAgrees, AWholeGamePlayedOnTheTilesIsItsReplayWhateverTheLooksDraw) {
  const Played quiet = Play(20240611, false);
  ASSERT_FALSE(quiet.replay.empty());
  EXPECT_EQ(quiet.counts[model::MoveKind::Hammer], 2);
  EXPECT_GE(quiet.counts[model::MoveKind::Undo], 1);
  EXPECT_EQ(quiet.counts[model::MoveKind::Revive], 1);
  EXPECT_EQ(quiet.counts[model::MoveKind::Rescue], 1);
  EXPECT_EQ(quiet.counts[model::MoveKind::Continue], 1);
  EXPECT_GT(quiet.counts[model::MoveKind::Chain], 20);

  // Played again on the pure model: every move legal, the same end.
  const std::optional<model::Replay> replay = model::ParseReplay(quiet.replay);
  ASSERT_TRUE(replay);
  const model::Verification v = model::VerifyReplay(*replay);
  EXPECT_TRUE(v.Legal()) << "move " << v.failedMove << ": " << model::Describe(v.verdict);
  EXPECT_EQ(model::StateText(v.board), quiet.state);

  // The same moves while the looks draw otherwise: the same game (the
  // moves' times aside, which the tiles' pace sets).
  const Played noisy = Play(20240611, true);
  EXPECT_EQ(noisy.state, quiet.state);
  const auto untimed = [](const std::string& text) { return std::regex_replace(text, std::regex("@[0-9]+"), ""); };
  EXPECT_EQ(untimed(noisy.replay), untimed(quiet.replay));
}

// A kept game comes back from its replay when the replay ends on the kept
// board and score, and goes on recording; a kept game whose replay is
// missing, does not read or ends elsewhere comes back as its levels, and
// plays on unrecorded.
TEST_F(ModelAgrees, AKeptGameComesBackWithItsReplayOnlyWhenTheReplayEndsOnIt) {
  engine::Prefs().SetInt(PrefKeys::IsGuide1, 0);
  engine::Entropy::SetFixedSeed(31);
  GameUser::Instance().lastGames.clear();
  game->GameInit();
  model::RandomStream choices(31);
  const auto chain = [&] {
    Settle();
    // Every tile at rest in its cell, where a finger finds it.
    for (int i = 0; i < 300 && !AtRest(); ++i) Frames(1);
    sim::Chain c;
    ASSERT_TRUE(sim::RandomChain(GameModel(), choices, c));
    std::vector<Cell> path;
    for (const model::Cell cell : c.Cells()) path.push_back({cell.x, cell.y});
    Touch(TouchBaseType::TouchBegan, path.front());
    for (size_t i = 1; i < path.size(); ++i) Touch(TouchBaseType::TouchMove, path[i]);
    Touch(TouchBaseType::TouchFinished, path.back());
    Settle();
  };
  for (int i = 0; i < 4; ++i) chain();
  ASSERT_NE(game->RunningReplay(), nullptr);
  const std::string replay = game->ReplayText();
  const std::vector<int> levels = game->Levels();
  const int64_t score = scorer.score;
  ASSERT_EQ(Recording().moves.size(), 4u);
  std::string shorter = replay.substr(0, replay.rfind(' '));

  struct Case {
    const char* what;
    std::string kept;
    int64_t score;
    bool recorded;
  } cases[] = {
      {"its replay", replay, score, true},
      {"no replay (a save from before replays)", "", score, false},
      {"a replay that does not read", "cindral-replay 2 nonsense", score, false},
      {"a replay one move short of the board", shorter, score, false},
      {"another score", replay, score + 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameUser::Instance().lastGames = levels;
    GameUser::Instance().lastReplay = c.kept;
    scorer.score = c.score;
    game->GameInit();
    Settle();
    EXPECT_EQ(game->Levels(), levels) << "the kept board as it was";
    EXPECT_EQ(GameModel().Score(), c.score);
    ASSERT_EQ(game->RunningReplay() != nullptr, c.recorded);
    if (!c.recorded) continue;
    EXPECT_EQ(game->ReplayText(), replay);
    // It goes on recording: the next move too is in the replay, which
    // plays again to the board.
    chain();
    ASSERT_EQ(Recording().moves.size(), 5u);
    const model::Verification v = model::VerifyReplay(*game->RunningReplay());
    EXPECT_TRUE(v.Legal());
    EXPECT_EQ(model::StateText(v.board), model::StateText(GameModel()));
  }
}

TEST_F(ModelAgrees, AMilestoneRaisesTheLevelOnItsMove) {
  engine::Prefs().SetInt(PrefKeys::PlayerLevel, 3);
  game->GameInit();
  SetBoard({"30 36 41 46 51", "29 35 40 45 50", "28 34 39 44 49", "27 33 38 43 48", "26 32 37 42 47",
            "25 31 20 21 22", "8  8  23 19 18"});
  game->holdTouchTim = 0;
  Drag({{0, 0}, {1, 0}});
  // The refill of that move widened by the old level, the next one by the new.
  EXPECT_EQ(GameModel().PlayerLevel(), 4);
  EXPECT_EQ(engine::Prefs().GetInt(PrefKeys::PlayerLevel, 0), 4);
  EXPECT_EQ(game->lastMilestoneUnlocked, 1024);
  EXPECT_EQ(GameModel().Milestones(), 1);
  // A game started now carries the level and the milestone.
  game->GameInit();
  ASSERT_NE(game->RunningReplay(), nullptr);
  EXPECT_EQ(Recording().start.playerLevel, 4);
  EXPECT_EQ(Recording().start.milestones, 1);
}

}  // namespace
}  // namespace boardtest
