// Tweens: timing, easing, delays, loops, killing and chaining.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Tween.h"

using engine::Ease;
using engine::LoopType;
using engine::Scene;
using engine::SceneObject;
using engine::Vec3;

namespace {

// Eight of these ticks make exactly one second, so a tween of 0.5 s ends on the fourth tick and no
// later. The tick counts and exact comparisons below rest on this; a step such as 0.1 would gather
// rounding error and could shift an end by a frame.
constexpr float kDt = 0.125f;  // exact in binary
constexpr float kTol = 1e-5f;

// Each test gets a fresh scene and one object. Tweens advance only inside scene.Tick, so between
// two calls of Ticks nothing moves and values can be read at a known time.
class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override { obj = scene.CreateObject("o"); }
  void Ticks(int n, float dt = kDt) {
    for (int i = 0; i < n; ++i) scene.Tick(dt, {});
  }
  float ScaleX() const { return obj->LocalScale().x; }

  Scene scene{nullptr};
  SceneObject* obj = nullptr;
};

TEST(EaseTest, CurvesHaveTheirKnownValues) {
  struct Case {
    Ease ease;
    float t, want;
  };
  const float kHalfSqrt2 = std::sin(engine::math::kPi / 4.f);
  // The values can be worked by hand: InOutQuad at 0.25 is 2 * 0.25² = 0.125, and OutCubic at 0.5
  // is 1 - 0.5³ = 0.875. The last two rows go outside 0..1 and expect the time to be clamped;
  // without that, Linear would give -1 for -1.
  const Case cases[] = {
      {Ease::Linear, 0.25f, 0.25f},     {Ease::OutSine, 0.5f, kHalfSqrt2}, {Ease::InSine, 0.5f, 1.f - kHalfSqrt2},
      {Ease::InOutSine, 0.5f, 0.5f},    {Ease::InQuad, 0.5f, 0.25f},       {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f},  {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::Linear, -1.f, 0.f},        {Ease::OutQuad, 2.f, 1.f},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.want, kTol) << static_cast<int>(c.ease) << " at " << c.t;
  // Every curve starts at 0 and ends at 1.
  for (Ease e : {Ease::Linear, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::InQuad, Ease::OutQuad,
                 Ease::InOutQuad, Ease::OutCubic, Ease::OutBack}) {
    EXPECT_NEAR(engine::Evaluate(e, 0.f), 0.f, kTol) << static_cast<int>(e);
    EXPECT_NEAR(engine::Evaluate(e, 1.f), 1.f, kTol) << static_cast<int>(e);
  }
  // Only the time is clamped, not the result, or this curve would lose its overshoot.
  EXPECT_GT(engine::Evaluate(Ease::OutBack, 0.8f), 1.f) << "overshoots before settling";
}

// Halfway through, OutSine gives 0.7071, so the scale is 1 + 2 * 0.7071 = 2.414. The tick that
// reaches the end value also runs the callback and drops the tween.
TEST_F(TweenTest, ScaleFollowsItsEaseOverTheDuration) {
  bool completed = false;
  scene.Tweens().Scale(obj, Vec3::One(3.f), 1.f).SetEase(Ease::OutSine).OnComplete([&] { completed = true; });
  Ticks(4);  // 0.5 s
  EXPECT_NEAR(ScaleX(), 1.f + 2.f * std::sin(engine::math::kPi / 4.f), kTol);
  EXPECT_FALSE(completed);
  Ticks(3);
  EXPECT_LT(ScaleX(), 3.f);
  Ticks(1);
  EXPECT_FLOAT_EQ(ScaleX(), 3.f);
  EXPECT_TRUE(completed);
  EXPECT_FALSE(scene.Tweens().IsTweening(obj));
}

// Without SetEase, half the time gives 10 * 0.75 = 7.5; a linear default would give 5.
TEST_F(TweenTest, DefaultEaseIsOutQuad) {
  scene.Tweens().Move(obj, {10.f, 0.f}, 1.f);
  Ticks(4);
  EXPECT_NEAR(obj->AnchoredPosition().x, 7.5f, kTol);
}

// Both tweens get the same ticks. The scaled one sees no time pass and stays at 1, while the
// realtime one covers 0.25 of its 0.5 s.
TEST_F(TweenTest, RealtimeTweenIgnoresTheTimeScale) {
  scene.Clock().timeScale = 0.f;
  SceneObject* other = scene.CreateObject("other");
  scene.Tweens().Scale(obj, Vec3::One(2.f), 0.5f).SetEase(Ease::Linear).SetRealtime();
  scene.Tweens().Scale(other, Vec3::One(2.f), 0.5f).SetEase(Ease::Linear);
  Ticks(2);
  EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(other->LocalScale().x, 1.f);
}

TEST_F(TweenTest, DelayHoldsTheValueAndTakesTheStartValueWhenItEnds) {
  scene.Tweens().Scale(obj, Vec3::One(2.f), 0.5f).SetEase(Ease::Linear);
  // Queued at once, but waits for the first one: it must start from 2, not 1.
  scene.Tweens().Scale(obj, Vec3::One(4.f), 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Ticks(4);
  EXPECT_FLOAT_EQ(ScaleX(), 2.f);
  Ticks(2);
  // Halfway from 2 to 4. A start value taken when the tween was queued would give 2.5 here.
  EXPECT_FLOAT_EQ(ScaleX(), 3.f);
  Ticks(2);
  EXPECT_FLOAT_EQ(ScaleX(), 4.f);
}

TEST_F(TweenTest, ValueIsUntouchedDuringTheDelay) {
  scene.Tweens().Move(obj, {8.f, 0.f}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
  Ticks(2);
  obj->SetAnchoredPosition({4.f, 0.f});  // moved by someone else while waiting
  Ticks(2);
  // The delay has just run out with no time left over, so the tween is at its start value, the 4
  // set from outside. From there, half the way to 8 is 6.
  EXPECT_FLOAT_EQ(obj->AnchoredPosition().x, 4.f);
  Ticks(2);
  EXPECT_FLOAT_EQ(obj->AnchoredPosition().x, 6.f);
}

TEST_F(TweenTest, DelayEndingMidFrameUsesTheRestOfThatFrame) {
  std::vector<float> seen;
  // The delay is half a tick. The other 0.0625 s of the first tick already count towards the
  // one-second tween, so its first value is 0.0625 and not 0.
  scene.Tweens().Value(obj, 0.f, 1.f, 1.f, [&](float v) { seen.push_back(v); }).SetEase(Ease::Linear).SetDelay(0.0625f);
  Ticks(1);
  // An assert, as reading seen[0] from an empty vector would be undefined.
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0], 0.0625f);
}

// One way takes four ticks and each entry covers two, so 2, 4, 2, 0 is one full round trip. The
// far end must show as 4 and not skip straight to the way back.
TEST_F(TweenTest, YoyoWithoutEndGoesBackAndForth) {
  scene.Tweens().Move(obj, {4.f, 0.f}, 0.5f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  // Each entry: position after another quarter second.
  const float want[] = {2, 4, 2, 0, 2, 4, 2, 0, 2, 4, 2, 0};
  for (float w : want) {
    Ticks(2);
    EXPECT_NEAR(obj->AnchoredPosition().x, w, kTol) << "at " << scene.Clock().time;
  }
  EXPECT_TRUE(scene.Tweens().IsTweening(obj));
}

TEST_F(TweenTest, CountedLoopsEndWhereTheirLastCycleEnds) {
  struct Case {
    LoopType type;
    int loops;
    float end;
  };
  for (const Case& c : {Case{LoopType::Restart, 3, 4.f}, Case{LoopType::Yoyo, 2, 0.f}, Case{LoopType::Yoyo, 3, 4.f}}) {
    SCOPED_TRACE(testing::Message() << "loops " << c.loops << " yoyo " << (c.type == LoopType::Yoyo));
    // The cases share one object, and a move starts from its current position. Left at 4 by the
    // Restart case, the two-way Yoyo would end at 4 instead of 0.
    obj->SetAnchoredPosition({0.f, 0.f});
    int completed = 0;
    scene.Tweens().Move(obj, {4.f, 0.f}, 0.5f).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
      ++completed;
    });
    // The loop count is the total number of cycles: three loops of four ticks are still running
    // after 11 ticks and complete on the twelfth.
    Ticks(4 * c.loops - 1);
    EXPECT_EQ(completed, 0);
    Ticks(1);
    EXPECT_FLOAT_EQ(obj->AnchoredPosition().x, c.end);
    EXPECT_EQ(completed, 1);
    Ticks(4);
    EXPECT_EQ(completed, 1);
  }
}

TEST_F(TweenTest, KillLeavesThePropertyWhereItIsWithoutCompleting) {
  SceneObject* other = scene.CreateObject("other");
  bool completed = false;
  scene.Tweens().Scale(obj, Vec3::One(2.f), 1.f).SetEase(Ease::Linear).OnComplete([&] { completed = true; });
  scene.Tweens().Rotate(obj, {0, 0, 90}, 1.f).SetEase(Ease::Linear);
  scene.Tweens().Scale(other, Vec3::One(2.f), 1.f).SetEase(Ease::Linear);
  Ticks(4);
  EXPECT_EQ(scene.Tweens().Kill(obj), 2);
  EXPECT_FALSE(scene.Tweens().IsTweening(obj));
  // A full duration more, so a tween that survived the kill would show by reaching 2 or 90
  // degrees.
  Ticks(8);
  EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(obj->RotationZ(), 45.f);
  EXPECT_FALSE(completed);
  EXPECT_FLOAT_EQ(other->LocalScale().x, 2.f) << "other targets go on";
  EXPECT_EQ(scene.Tweens().Kill(obj), 0);
}

TEST_F(TweenTest, KillByIdStopsOneTween) {
  auto scale = scene.Tweens().Scale(obj, Vec3::One(2.f), 0.5f).SetEase(Ease::Linear);
  scene.Tweens().Move(obj, {4.f, 0.f}, 0.5f).SetEase(Ease::Linear);
  Ticks(2);
  scene.Tweens().KillById(scale.Id());
  Ticks(2);
  EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(obj->AnchoredPosition().x, 4.f);
}

TEST_F(TweenTest, OnCompleteCanChainANewTweenOnTheSameTarget) {
  std::vector<std::string> steps;
  scene.Tweens().Scale(obj, Vec3::One(2.f), 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    steps.push_back("first done");
    // This runs while the tweens are being updated, so removing and adding tweens must both work
    // in the middle of an update.
    scene.Tweens().Kill(obj);  // the usual guard before starting another
    scene.Tweens().Scale(obj, Vec3::One(1.f), 0.25f).SetEase(Ease::Linear).OnComplete([&] {
      steps.push_back("second done");
    });
  });
  Ticks(2);
  // The chained tween has not advanced in the tick that created it, so the scale still shows the
  // first one's end.
  EXPECT_FLOAT_EQ(ScaleX(), 2.f);
  EXPECT_TRUE(scene.Tweens().IsTweening(obj));
  Ticks(1);
  EXPECT_FLOAT_EQ(ScaleX(), 1.5f);
  Ticks(1);
  EXPECT_FLOAT_EQ(ScaleX(), 1.f);
  EXPECT_EQ(steps, (std::vector<std::string>{"first done", "second done"}));
  EXPECT_EQ(scene.Tweens().Count(), 0u);
}

TEST_F(TweenTest, PunchScaleShakesAndReturnsExactlyToTheStart) {
  // 0.7 and 1.3 have no exact binary form, so undoing the shake by adding and subtracting offsets
  // could miss them.
  const Vec3 start{0.7f, 1.3f, 1.f};
  obj->SetLocalScale(start);
  scene.Tweens().PunchScale(obj, {0.4f, 0.4f, 0.f}, 0.5f, 6, 0.8f);
  bool moved = false;
  // 40 frames are about 0.67 s, enough for the 0.5 s punch; the cap keeps a tween that never ends
  // from hanging the test.
  for (int i = 0; i < 40 && scene.Tweens().IsTweening(obj); ++i) {
    scene.Tick(1.f / 60.f, {});
    if (!(obj->LocalScale() == start)) moved = true;
  }
  EXPECT_TRUE(moved);
  EXPECT_FALSE(scene.Tweens().IsTweening(obj));
  EXPECT_EQ(obj->LocalScale(), start);
}

TEST_F(TweenTest, DestroyedObjectStopsItsTweens) {
  scene.Tweens().Scale(obj, Vec3::One(2.f), 1.f);
  obj->Destroy();
  Ticks(1);
  // Counts all tweens instead of asking about obj, which may already point to freed memory.
  EXPECT_EQ(scene.Tweens().Count(), 0u);
  Ticks(8);  // a stale tween would write into the freed object (ASan)
}

TEST_F(TweenTest, ZeroDurationJumpsToTheEndInTheNextUpdate) {
  bool completed = false;
  // The callback is attached after Move returns, so a tween that finished inside Move would miss
  // it. That is why even a zero duration waits for the next update.
  scene.Tweens().Move(obj, {3.f, 1.f}, 0.f).OnComplete([&] { completed = true; });
  EXPECT_FLOAT_EQ(obj->AnchoredPosition().x, 0.f);
  Ticks(1);
  EXPECT_EQ(obj->AnchoredPosition(), (engine::Vec2{3.f, 1.f}));
  EXPECT_TRUE(completed);
}

}  // namespace
