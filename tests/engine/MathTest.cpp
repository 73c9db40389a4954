// Numeric helpers: rounding, smooth damping and the affine transform.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Math.h"

using engine::Affine;
using engine::Vec2;
namespace math = engine::math;

namespace {

// Exact halves go to the even side for both signs: 2.5 gives 2, 3.5 gives 4, -1.5 gives -2. The
// last case is the largest double below 0.5; adding 0.5 to it and rounding down would give 1,
// because the sum itself rounds up to 1.0.
TEST(MathTest, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
  const std::pair<double, int> cases[] = {
      {2.5, 2},
      {3.5, 4},
      {-0.5, 0},
      {-1.5, -2},
      {-2.5, -2},
      {0.49, 0},
      {0.51, 1},
      {0.5, 0},
      {1.5, 2},
      {-0.51, -1},
      {7.0, 7},
      {-7.0, -7},
      {1e6 + 0.5, 1000000},
      {0.49999999999999994, 0},
  };
  for (const auto& [v, want] : cases) EXPECT_EQ(math::RoundHalfEven(v), want) << v;
}

struct DampCase {
  float from, to, smoothTime, maxSpeed, dt;
};

class SmoothDampTest : public ::testing::TestWithParam<DampCase> {};

TEST_P(SmoothDampTest, ConvergesWithoutOvershootWithinTheSpeedLimit) {
  const DampCase c = GetParam();
  // Position and velocity both carry over from step to step, and the run starts at rest.
  float x = c.from, v = 0.f;
  // The sign lets the same checks serve both directions. Going from 10 to -5 it is -1, so a step
  // to -6 gives (-5 + 6) * -1 = -1 and fails as an overshoot.
  const float dir = c.to > c.from ? 1.f : -1.f;
  for (int i = 0; i < 2000; ++i) {
    const float next = math::SmoothDamp(x, c.to, v, c.smoothTime, c.maxSpeed, c.dt);
    ASSERT_LE(std::fabs(next - x), c.maxSpeed * c.dt + 1e-4f) << "step " << i;
    ASSERT_GE((c.to - next) * dir, -1e-6f) << "overshoot at step " << i;
    ASSERT_GE((next - x) * dir, -1e-6f) << "moved away at step " << i;
    x = next;
  }
  EXPECT_NEAR(x, c.to, 1e-3f);
}

// The third case may move at most 5 / 60, about 0.083, per step, so 100 units need at least 1200
// of the 2000 steps. In the last one a step of 0.1 is twice the smoothing time.
INSTANTIATE_TEST_SUITE_P(Cases, SmoothDampTest,
                         ::testing::Values(DampCase{0.f, 10.f, 0.3f, 1000.f, 1.f / 60.f},
                                           DampCase{10.f, -5.f, 0.3f, 1000.f, 1.f / 60.f},
                                           DampCase{0.f, 100.f, 0.2f, 5.f, 1.f / 60.f},  // speed-limited
                                           DampCase{50.f, 0.f, 0.5f, 8.f, 1.f / 30.f},
                                           DampCase{0.f, 1.f, 0.05f, 1e9f, 0.1f}));  // big steps

TEST(SmoothDampVec2Test, ConvergesWithoutOvershootWithinTheSpeedLimit) {
  const Vec2 target{3.f, -4.f};
  const float maxSpeed = 2.f, dt = 1.f / 60.f;
  Vec2 p{0.f, 0.f}, v{};
  // A plane has no single sign for "past the target", so the distance to it must not grow instead.
  // The speed limit applies to the length of the step, not to each axis.
  float lastDist = (target - p).Magnitude();
  for (int i = 0; i < 3000; ++i) {
    const Vec2 next = math::SmoothDamp(p, target, v, 0.25f, maxSpeed, dt);
    ASSERT_LE((next - p).Magnitude(), maxSpeed * dt + 1e-4f) << "step " << i;
    const float dist = (target - next).Magnitude();
    ASSERT_LE(dist, lastDist + 1e-6f) << "step " << i;
    lastDist = dist;
    p = next;
  }
  EXPECT_NEAR(p.x, target.x, 1e-3f);
  EXPECT_NEAR(p.y, target.y, 1e-3f);
}

TEST(MathTest, SmoothDampAtTheTargetStaysPut) {
  float v = 0.f;
  EXPECT_EQ(math::SmoothDamp(2.f, 2.f, v, 0.3f, 10.f, 0.016f), 2.f);
  EXPECT_EQ(v, 0.f);
}

TEST(AffineTest, ComposeInverseAndDecompose) {
  const Affine m = Affine::Compose({5.f, -2.f}, 30.f, {2.f, 3.f});
  EXPECT_NEAR(m.RotationDeg(), 30.f, 1e-4f);
  EXPECT_NEAR(m.Scale().x, 2.f, 1e-5f);
  EXPECT_NEAR(m.Scale().y, 3.f, 1e-5f);
  const Affine id = m * m.Inverse();
  for (Vec2 p : {Vec2{0, 0}, Vec2{1, 0}, Vec2{-3, 7}}) {
    const Vec2 q = id.Apply(p);
    EXPECT_NEAR(q.x, p.x, 1e-4f);
    EXPECT_NEAR(q.y, p.y, 1e-4f);
  }
  // Order: `a * b` applies b first.
  const Affine turn = Affine::Compose({}, 90.f, {1, 1}), shift = Affine::Compose({1.f, 0.f}, 0.f, {1, 1});
  // The shift takes the origin to (1, 0) and the quarter turn takes that to (0, 1). The other
  // order would end at (1, 0).
  const Vec2 q = (turn * shift).Apply({0.f, 0.f});
  EXPECT_NEAR(q.x, 0.f, 1e-6f);
  EXPECT_NEAR(q.y, 1.f, 1e-6f);
  // A flat transform has no inverse; it gives the identity instead.
  const Affine flat = Affine::Compose({1, 1}, 0.f, {0.f, 1.f}).Inverse();
  // Even the shift by (1, 1) is not undone: the point comes back exactly as it went in.
  EXPECT_EQ(flat.Apply({2.f, 3.f}), (Vec2{2.f, 3.f}));
}

}  // namespace
