// Less motion on the board: the tiles' animations keep their times and
// ends without moving, and the game plays the same (the same random draws
// and the same board after the same moves).
#include <cmath>

#include "board/Rules.h"
#include "engine/Accessibility.h"
#include "engine/Random.h"
#include "tests/board/BoardFixture.h"

namespace boardtest {
namespace {

class ReducedMotion : public BoardTest {
 protected:
  void TearDown() override {
    engine::access::SetReduceMotion(false);
    BoardTest::TearDown();
  }
  static float Scale(const Dot* d) { return d->Object()->LocalScale().x; }
  static float Tilt(const Dot* d) { return d->Object()->LocalRotation().z; }
};

TEST_F(ReducedMotion, TheHammersShakeStandsStillAndDrawsTheSameNumbers) {
  // The same start twice: with and without motion the generator ends where
  // it would, so everything after plays the same.
  float next[2] = {0, 0};
  for (int reduced = 0; reduced < 2; ++reduced) {
    engine::access::SetReduceMotion(reduced == 1);
    FillEvery([](int x, int y) { return (x + 2 * y) % 5; });
    engine::Random::InitState(42);
    ASSERT_TRUE(game->TipRemove());
    const Dot* watched = game->DotAt(2, 3);
    ASSERT_NE(watched, nullptr);
    ASSERT_NE(watched->warnDot, nullptr);
    float most = 0;
    for (int i = 0; i < 60; ++i) {
      Frames(1);
      most = std::max(most, std::fabs(Tilt(watched)));
    }
    EXPECT_TRUE(watched->warnDot->Object()->ActiveSelf()) << "the warning shows either way";
    if (reduced)
      EXPECT_EQ(most, 0.f);
    else
      EXPECT_GT(most, 3.f);
    next[reduced] = engine::Random::value();
    game->ClearTipStatus();
  }
  EXPECT_EQ(next[0], next[1]);
}

TEST_F(ReducedMotion, BirthAndRemovalFadeInTheirTimesAndTheHintStandsLit) {
  engine::access::SetReduceMotion(true);
  Dot* born = Put(3, 1, 1);
  born->PlayBornScale(0.1f);
  Frames(3);
  EXPECT_EQ(Scale(born), 1.f);
  EXPECT_EQ(born->imgDot->color.a, 0.f) << "waits for its delay unseen";
  Frames(24);
  EXPECT_EQ(born->imgDot->color.a, 1.f);
  EXPECT_EQ(Scale(born), 1.f);

  const size_t pooled = game->cacheDots.size();
  Dot* gone = Put(4, 3, 3);
  gone->PlayGoneScale(0);
  Frames(5);
  EXPECT_EQ(Scale(gone), 1.f);
  EXPECT_LT(gone->imgDot->color.a, 1.f);
  Frames(10);  // 0.18 s: back in the pool, whole again for its next use
  EXPECT_EQ(game->cacheDots.size(), pooled + 1);
  EXPECT_EQ(gone->imgDot->color.a, 1.f);

  // The hint: no pulse, a halo of the tile's colour; gone with the hint.
  Dot* lit = Put(5, 2, 5);
  lit->PlayTipScale(0, true, 1.12f);
  Frames(20);
  EXPECT_FLOAT_EQ(Scale(lit), Dot::kRestScale);
  EXPECT_TRUE(lit->waveDot->Object()->ActiveSelf());
  lit->StopTip();
  EXPECT_FALSE(lit->waveDot->Object()->ActiveSelf());
  // The end's wave leaves the tiles at rest.
  lit->PlayTipScale(0.1f, false, 1.5f);
  Frames(40);
  EXPECT_FLOAT_EQ(Scale(lit), Dot::kRestScale);
}

TEST_F(ReducedMotion, TheSameMovesGiveTheSameBoard) {
  rules::LevelGrid after[2];
  for (int reduced = 0; reduced < 2; ++reduced) {
    engine::access::SetReduceMotion(reduced == 1);
    SetBoard({"0 1 2 3 4", "1 2 3 4 0", "2 3 4 0 1", "3 4 0 1 2", "4 0 1 2 3", "0 0 2 3 4", "1 1 3 4 0"});
    engine::Random::InitState(7);
    Drag({{0, 0}, {1, 0}});
    Frames(90);
    ASSERT_TRUE(game->TipRemove());
    Frames(30);
    game->TouchAt(TouchBaseType::TouchBegan, Centre({4, 6}));
    game->TouchAt(TouchBaseType::TouchFinished, Centre({4, 6}));
    Frames(90);
    ASSERT_TRUE(game->TipUndo());
    Frames(90);
    after[reduced] = game->Grid();
  }
  EXPECT_EQ(after[0].levels, after[1].levels);
}

}  // namespace
}  // namespace boardtest
