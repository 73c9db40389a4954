// A decoration's life: it grows in, turns, fades out and hides itself; cut
// short by its screen going, it does not come back with the screen.
#include "app/ui/Flourish.h"

#include <gtest/gtest.h>

#include "engine/Scene.h"
#include "engine/Visuals.h"

namespace {

class FlourishTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen = scene.CreateObject("Screen");
    deco = screen->CreateChild("Deco");
    deco->SetActive(false);
    flourish = deco->AddComponent<ui::Flourish>();
    flourish->growFrom = 0.5f;
    flourish->growTime = 0.25f;
    flourish->spin = 60;
    flourish->fadeOutAt = 1.f;
    flourish->fadeOutTime = 0.5f;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.0 / 60, {});
  }
  // The flourish adds its fade group when it starts; a missing one reads as
  // an impossible alpha so the expectation fails rather than the test crashing.
  float Alpha() const {
    const auto* fade = deco->GetComponent<engine::FadeGroup>();
    return fade ? fade->alpha : -1.f;
  }

  engine::Scene scene{nullptr};
  engine::SceneObject* screen = nullptr;
  engine::SceneObject* deco = nullptr;
  ui::Flourish* flourish = nullptr;
};

TEST_F(FlourishTest, GrowsInTurnsFadesOutAndHidesItself) {
  deco->SetActive(true);
  EXPECT_FLOAT_EQ(deco->LocalScale().x, 0.5f);
  EXPECT_EQ(Alpha(), 1.f);
  Frames(15);  // a quarter of a second: grown
  EXPECT_NEAR(deco->LocalScale().x, 1.f, 1e-4);
  EXPECT_NEAR(deco->RotationZ(), 15.f, 0.01f);
  Frames(60);  // 1.25 s: half faded
  EXPECT_NEAR(Alpha(), 0.5f, 0.04f);
  EXPECT_TRUE(deco->ActiveSelf());
  Frames(16);
  EXPECT_FALSE(deco->ActiveSelf());
  // Shown again, it starts over.
  deco->SetActive(true);
  EXPECT_FLOAT_EQ(deco->LocalScale().x, 0.5f);
  EXPECT_EQ(Alpha(), 1.f);
  EXPECT_EQ(deco->RotationZ(), 0.f);
}

TEST_F(FlourishTest, CutShortByItsScreenItDoesNotComeBackWithIt) {
  deco->SetActive(true);
  Frames(30);
  screen->SetActive(false);
  screen->SetActive(true);
  Frames(1);
  EXPECT_FALSE(deco->ActiveSelf());
  // One that its owner hides stays, faded out, until the owner does.
  flourish->hideWhenFaded = false;
  deco->SetActive(true);
  Frames(120);
  EXPECT_TRUE(deco->ActiveSelf());
  EXPECT_EQ(Alpha(), 0.f);
  deco->SetActive(false);
  deco->SetActive(true);
  EXPECT_EQ(Alpha(), 1.f);
}

}  // namespace
