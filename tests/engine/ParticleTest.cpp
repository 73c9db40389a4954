// The particle burst: a burst on each showing, pieces that rise, fall and
// fade, the same burst from the same seed, and nothing left once it is over.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Accessibility.h"
#include "engine/ParticleBurst.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

using engine::ParticleBurst;
using engine::SceneObject;
using engine::Vec2;
using enginetest::FakePlatform;

// The fixture steps a Scene directly, without a Runtime. Each test sets off the burst by switching
// the object from hidden to shown, then advances it with Frames while the fake platform collects
// the rectangles drawn.
class ParticleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform.drawing = true;
    engine::Random::InitState(4242);
    obj = scene.CreateObject("Confetti");
    // Hidden before the component is added, so that the settings below are in place before the
    // first showing shoots anything.
    obj->SetActive(false);
    // In a 10 by 10 rectangle an origin height of 0.25 lies (0.25 - 0.5) * 10 = -2.5 from the
    // centre, the start the tests expect.
    obj->Layout().sizeDelta = {10, 10};
    burst = obj->AddComponent<ParticleBurst>();
    burst->count = 40;
    burst->origin = {0.5f, 0.25f};  // 2.5 units below the centre
    burst->speedMin = 4;
    burst->speedMax = 6;
    burst->gravity = 10;
    burst->lifeMin = 1.0f;
    burst->lifeMax = 1.4f;
    burst->sizeMin = {0.2f, 0.1f};
    burst->sizeMax = {0.3f, 0.2f};
    burst->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.f / 60.f, {});
  }
  // Needs a live burst: with no pieces left the division gives NaN.
  float MeanHeight() const {
    float sum = 0;
    for (const auto& p : burst->Pieces()) sum += p.position.y;
    return sum / static_cast<float>(burst->Pieces().size());
  }

  // Declared before the scene, which is built with its address, so that it is destroyed after it.
  FakePlatform platform;
  engine::Scene scene{&platform};
  SceneObject* obj = nullptr;
  ParticleBurst* burst = nullptr;
};

TEST_F(ParticleTest, EachShowingShootsPiecesThatRiseFallFadeAndGo) {
  obj->SetActive(true);
  ASSERT_EQ(burst->Pieces().size(), 40u);
  for (const auto& p : burst->Pieces()) {
    EXPECT_EQ(p.position, (Vec2{0, -2.5f}));
    EXPECT_GT(p.velocity.y, 0.f) << "shot upwards";
    EXPECT_GE(p.life, 1.0f);
    EXPECT_LE(p.life, 1.4f);
  }
  Frames(1);
  EXPECT_EQ(platform.rects.size(), 40u);  // one tinted quad a piece

  Frames(15);
  const float risen = MeanHeight();
  EXPECT_GT(risen, -2.5f + 0.5f);
  // Now 56 frames, about 0.93 seconds, have passed. That is short of the shortest life of 1.0, so
  // both means cover all 40 pieces.
  Frames(40);
  EXPECT_LT(MeanHeight(), risen) << "gravity brings them down";
  // Late in their lives the pieces fade.
  for (const auto& p : burst->Pieces()) EXPECT_LT(p.Alpha(burst->fadeFrom), 1.f);
  float drawnAlpha = 0;
  for (const auto& r : platform.rects) drawnAlpha = std::max(drawnAlpha, r.color.a);
  EXPECT_LT(drawnAlpha, 1.f);
  EXPECT_GT(drawnAlpha, 0.f);

  // 86 frames in all, or 1.43 seconds against a longest life of 1.4.
  Frames(30);  // past the longest life
  EXPECT_TRUE(burst->Pieces().empty());
  EXPECT_TRUE(platform.rects.empty());

  // Showing the object again starts a new burst; hiding it drops one.
  obj->SetActive(false);
  obj->SetActive(true);
  EXPECT_EQ(burst->Pieces().size(), 40u);
  obj->SetActive(false);
  EXPECT_TRUE(burst->Pieces().empty());
}

TEST_F(ParticleTest, TheSameSeedShootsTheSameBurst) {
  // Seeds right before the showing, which is when the pieces are made. Ten frames are 0.17
  // seconds, so no piece has expired and each run returns 40 * 5 = 200 floats.
  auto shoot = [&](int32_t seed) {
    engine::Random::InitState(seed);
    obj->SetActive(false);
    obj->SetActive(true);
    Frames(10);
    std::vector<float> out;
    for (const auto& p : burst->Pieces()) {
      out.insert(out.end(), {p.position.x, p.position.y, p.rotation, p.color.r, p.color.g});
    }
    return out;
  };
  const std::vector<float> first = shoot(7);
  EXPECT_EQ(shoot(7), first);
  EXPECT_NE(shoot(8), first);
  // The pieces take the colours they were given.
  for (const auto& p : burst->Pieces()) EXPECT_EQ(p.color.r + p.color.g + p.color.b, 1.f);
}

TEST_F(ParticleTest, WithLessMotionTheBurstIsNotSeenButDrawsTheSameNumbers) {
  // This setting lives outside the fixture, so the test has to switch it off again before it ends.
  engine::access::SetReduceMotion(true);
  obj->SetActive(true);
  Frames(5);
  EXPECT_TRUE(platform.rects.empty());
  EXPECT_EQ(burst->Pieces().size(), 40u) << "the pieces are drawn from the generator as ever";
  engine::access::SetReduceMotion(false);
  Frames(1);
  EXPECT_EQ(platform.rects.size(), 40u);
}

TEST_F(ParticleTest, ThePiecesKeepTheirOwnTimeOnScaledTime) {
  obj->SetActive(true);
  scene.Clock().timeScale = 0;
  // 200 frames are 3.3 seconds, more than twice the longest life, so pieces that aged on unscaled
  // time would be gone.
  Frames(200);
  EXPECT_EQ(burst->Pieces().size(), 40u) << "frozen game time holds the burst";
  for (const auto& p : burst->Pieces()) EXPECT_EQ(p.age, 0.f);
}

}  // namespace
