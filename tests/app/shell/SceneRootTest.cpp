// The scene root's start-up, clocks and back key.
#include <gtest/gtest.h>

#include "ads/KelmarAdsInstance.h"
#include "ads/KelmarNativeInstance.h"
#include "app/shell/InitScript.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "app/store/Storage.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"

namespace {

constexpr double kDt = 1.0 / 60;

class SceneRootTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Prefs().Reset();
    Storage::ResetSalt();
    // A fresh app: an earlier test's rank button may have set it.
    InitScript::isLoginGameCenter = false;
    native = scene.CreateObject("KelmarNativeInstance")->AddComponent<KelmarNativeInstance>();
    ads = scene.CreateObject("KelmarAdsInstance")->AddComponent<KelmarAdsInstance>();
    obj = scene.CreateObject("Canvas");
    kbl = obj->AddComponent<KeyBoardListener>();
    root = obj->AddComponent<UIManager>();
  }
  void TearDown() override { engine::Prefs().Reset(); }
  void Frames(int n, std::vector<platform::InputEvent> events = {}) {
    for (int i = 0; i < n; ++i) scene.Tick(kDt, i == 0 ? events : std::vector<platform::InputEvent>{});
  }
  engine::Scene scene{nullptr};
  engine::SceneObject* obj = nullptr;
  KeyBoardListener* kbl = nullptr;
  UIManager* root = nullptr;
  KelmarNativeInstance* native = nullptr;
  KelmarAdsInstance* ads = nullptr;
};

// SetUp has already started the root, so the first half only reads what that left behind.
TEST_F(SceneRootTest, StartUpRunsOnceAndPublishesTheRoot) {
  EXPECT_TRUE(InitScript::alreadyInited);
  EXPECT_EQ(UIManager::selfInstance, root);
  EXPECT_EQ(root->kbl, kbl);
  EXPECT_EQ(root->canvas, obj);
  EXPECT_EQ(root->KNinstance, native);
  EXPECT_EQ(root->KAinstance, ads);
  EXPECT_FALSE(InitScript::isLoginGameCenter);
  // A second start-up changes nothing: no stamp, no reseed.
  engine::Prefs().Reset();
  engine::Random::InitState(99);
  const float expected = engine::Random::value();
  // The same seed is set again after its first value was noted. If InitAll reseeded or even drew
  // one number, the next value would no longer equal the noted one.
  engine::Random::InitState(99);
  InitScript::InitAll();
  EXPECT_TRUE(engine::Prefs().All().empty());
  EXPECT_EQ(engine::Random::value(), expected);
}

TEST_F(SceneRootTest, ReseedsEveryFiveSecondsOfScaledTimeOnly) {
  // 299 frames are about 4.98 seconds, one frame short of the reseed.
  Frames(299);
  EXPECT_NEAR(root->resetRandomTim, 299 * kDt, 1e-3);
  // The reseed comes in the frame that reaches five seconds: the sequence
  // then differs from the one the generator was on.
  engine::Random::InitState(7);
  Frames(1);
  // The timer starts again from zero rather than carrying a remainder over, so the next reseed is
  // again 300 frames away.
  EXPECT_EQ(root->resetRandomTim, 0.f);
  engine::Random::InitState(7);
  const float onSeven = engine::Random::value();
  engine::Random::InitState(7);
  Frames(300);
  // Those 300 frames contain one reseed, so the draw no longer matches the first value of seed 7.
  EXPECT_NE(engine::Random::value(), onSeven);

  // Frozen game time: no reseed, however long.
  scene.Clock().timeScale = 0;
  const float before = root->resetRandomTim;
  engine::Random::InitState(7);
  // Ten seconds of frames pass with no scaled time. The unchanged timer shows that it did not
  // advance, and the unchanged draw that the generator was neither reseeded nor used.
  Frames(600);
  EXPECT_EQ(root->resetRandomTim, before);
  EXPECT_EQ(engine::Random::value(), onSeven);
}

TEST_F(SceneRootTest, ReturnInterstitialWaitsForTheGracePeriodOnlyOnce) {
  // Every request of the gate uses up one count, so the count tells whether
  // the root asked.
  ads->adData.busyAd = true;
  Frames(60);  // one second in
  const int start = ads->ngsCount;
  scene.SendAppPaused(true);
  EXPECT_EQ(ads->ngsCount, start) << "going to the background never asks";
  scene.SendAppPaused(false);
  EXPECT_EQ(ads->ngsCount, start) << "within the first ten seconds";
  // The first return is refused but also sets the waiting time to zero. That is why the very next
  // return asks, although still only about one second has been played.
  EXPECT_EQ(root->firstNgsTime, 0.f);
  scene.SendAppPaused(true);
  scene.SendAppPaused(false);
  EXPECT_EQ(ads->ngsCount, start - 1) << "later returns no longer wait";

  // Without busyAd in the configuration the root never asks.
  ads->adData.busyAd = false;
  scene.SendAppPaused(true);
  scene.SendAppPaused(false);
  // The count stays where the last accepted request left it, so the flag is read at each return
  // and can be turned off while the game runs.
  EXPECT_EQ(ads->ngsCount, start - 1);
}

TEST_F(SceneRootTest, BackKeyRunsHandlersInSubscriptionOrder) {
  platform::InputEvent back;
  back.kind = platform::InputEvent::Kind::Back;
  Frames(1, {back});  // nobody listens: nothing happens
  std::vector<std::string> calls;
  int second = 0;
  kbl->AddBackKeyHandler([&] { calls.push_back("first"); });
  // The id is known only once this call returns, so the handler captures the variable by reference
  // and reads it when it runs.
  second = kbl->AddBackKeyHandler([&] {
    calls.push_back("second");
    kbl->RemoveBackKeyHandler(second);  // a panel hiding itself
  });
  kbl->AddBackKeyHandler([&] { calls.push_back("third"); });
  Frames(1, {back});
  // The third handler still runs although the second removed itself during the same press, so the
  // dispatch has to tolerate a list that changes under it.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third"}));
  Frames(1);  // no press: nothing
  Frames(1, {back});
  // The second press adds only first and third, which shows the removal lasted.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "third", "first", "third"}));
}

TEST_F(SceneRootTest, ButtonVisibleTintsAndDisables) {
  auto* btn = obj->CreateChild("Btn");
  auto* button = btn->AddComponent<engine::PushButton>();
  auto* img = btn->CreateChild("Icon")->AddComponent<engine::ImageVisual>();
  auto* label = btn->CreateChild("Label")->AddComponent<engine::TextVisual>();
  // The object stays in place: its button is disabled, and images and texts on its children turn
  // half grey. Passing true enables the button and makes the image white again.
  UIManager::ButtonVisible(btn, false);
  EXPECT_FALSE(button->Enabled());
  EXPECT_EQ(img->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_EQ(label->color, (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  UIManager::ButtonVisible(btn, true);
  EXPECT_TRUE(button->Enabled());
  EXPECT_EQ(img->color, engine::Color::White());
}

}  // namespace
