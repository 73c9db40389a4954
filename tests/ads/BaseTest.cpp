// The power-up and revive videos, the interstitial readiness and the stock
// counts of the power-up buttons.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "ads/Base.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "engine/WallClock.h"
#include "sdk/RemoteSettings.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

// Drives one Base component in a scene that moves only when a test ticks it, with the wall clock
// set to a fixed moment. A test fills in the references Base works on, calls it or lets frames
// pass, and reads the result from the scene's objects. Preferences, wall clock, remote settings
// and the video service are shared by the whole process, so the fixture clears them around each
// test.
constexpr double kFrame = 1.0 / 60;

class BaseTest : public ::testing::Test {
 protected:
  // Preferences and clock are set before the component is made, so nothing it reads comes from an
  // earlier test.
  BaseTest() {
    engine::Prefs().Reset();
    engine::WallClock::SetLocal({2026, 12, 24, 9, 0, 0});
    base = scene.CreateObject("AdsBase")->AddComponent<Base>();
  }
  // The video service may point to a local of the test body, which is gone by now. The scene is a
  // member and is destroyed after this body, so it ends with that pointer already cleared.
  ~BaseTest() override {
    engine::WallClock::Clear();
    sdk::RemoteSettings::SetCurrent(nullptr);
    Base::rewardedVideos = nullptr;
    engine::Prefs().Reset();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(kFrame, {});
  }
  engine::SceneObject* VideoButton(const std::string& name) {
    auto* o = scene.CreateObject(name);
    o->AddComponent<engine::ImageVisual>()->sprite = "video_on";
    o->AddComponent<engine::PushButton>();
    return o;
  }
  // Labels start inactive, so a test can tell that UpdateCount switched them on.
  engine::TextVisual* Label(const std::string& name) {
    auto* o = scene.CreateObject(name);
    o->SetActive(false);
    return o->AddComponent<engine::TextVisual>();
  }
  // A missing image gives a readable text in the failure message instead of a null access.
  static std::string Sprite(engine::SceneObject* o) {
    auto* image = o->GetComponent<engine::ImageVisual>();
    return image ? image->sprite : std::string("(no image)");
  }
  static void SetSprite(engine::SceneObject* o, const char* sprite) {
    if (auto* image = o->GetComponent<engine::ImageVisual>()) image->sprite = sprite;
  }

  engine::Scene scene{nullptr};
  Base* base = nullptr;
};

// A rewarded-video service that is ready and ends each video as told.
class ReadyVideos : public RewardedVideoService {
 public:
  bool rewarded = true;
  int shown = 0;
  bool IsReady() const override { return true; }
  // The callback runs inside the call, so tests can check the outcome without ticking a frame. One
  // that was not given is skipped.
  void Show(std::function<void()> onRewardComplete, std::function<void()> onRewardFail) override {
    ++shown;
    if (rewarded && onRewardComplete) onRewardComplete();
    if (!rewarded && onRewardFail) onRewardFail();
  }
};

TEST_F(BaseTest, IsTheInstanceWhileItLives) {
  EXPECT_EQ(Base::_instance, base);
  scene.Find("AdsBase")->Destroy();
  // The destruction is carried out by the frame, so the instance is checked only after it.
  Frames(1);
  EXPECT_EQ(Base::_instance, nullptr);
}

TEST_F(BaseTest, NoVideoIsEverReadyYet) {
  base->noAdsPopup = scene.CreateObject("NoAdsPopup");
  base->noAdsPopup->SetActive(false);
  int completed = 0, failed = 0;
  EXPECT_FALSE(base->IsRewardReady());
  // With a failure callback the popup stays hidden; the same call without one, below, opens it.
  // Neither callback runs in either case.
  base->ShowRewarded([&] { ++completed; }, [&] { ++failed; });
  EXPECT_FALSE(base->noAdsPopup->ActiveSelf()) << "the revive form shows nothing";
  base->ShowRewarded([&] { ++completed; });
  EXPECT_TRUE(base->noAdsPopup->ActiveSelf());
  // Ten seconds of frames, in case a callback should come late.
  Frames(600);
  EXPECT_EQ(completed + failed, 0);
}

TEST_F(BaseTest, ARewardedVideoServiceAnswersOnceItIsSet) {
  ReadyVideos videos;
  Base::rewardedVideos = &videos;
  base->noAdsPopup = scene.CreateObject("NoAdsPopup");
  base->noAdsPopup->SetActive(false);
  int completed = 0, failed = 0;
  EXPECT_TRUE(base->IsRewardReady());
  // No failure callback here, yet the popup must stay hidden, because the service can show a
  // video.
  base->ShowRewarded([&] { ++completed; });
  videos.rewarded = false;
  base->ShowRewarded([&] { ++completed; }, [&] { ++failed; });
  EXPECT_EQ(videos.shown, 2);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(base->noAdsPopup->ActiveSelf());
}

TEST_F(BaseTest, InterstitialsAreReadyAfterTheRemoteAdCountTime) {
  struct Case {
    std::optional<int> adCountTime;  // in the remote settings
    int readyAfter;                  // seconds after the start
  };
  // Without the setting the wait is 60 s. A setting of 0 is a real value and not a missing one:
  // ready one frame after the start.
  const Case cases[] = {{std::nullopt, 60}, {5, 5}, {0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adCountTime ? std::to_string(*c.adCountTime) : "none");
    auto settings = std::make_unique<sdk::JsonRemoteSettings>();
    if (c.adCountTime) {
      ASSERT_TRUE(settings->LoadText("{\"AdCountTime\":" + std::to_string(*c.adCountTime) + "}", "t"));
    }
    sdk::RemoteSettings::SetCurrent(std::move(settings));
    // Every case gets its own scene and the same clock setting, so each component records its own
    // start.
    engine::Scene own{nullptr};
    engine::WallClock::SetLocal({2026, 12, 24, 9, 0, 0});
    auto* b = own.CreateObject("AdsBase")->AddComponent<Base>();
    own.Tick(kFrame, {});  // the start records the time
    // For a setting of 5 this runs 300 frames, exactly 5 s, which is not yet enough; the single
    // tick after it is the first moment past the limit. For 0 the loop does not run at all.
    for (int i = 0; i < c.readyAfter * 60; ++i) own.Tick(kFrame, {});
    EXPECT_FALSE(b->IsInterReady()) << "exactly the time is not more than it";
    own.Tick(kFrame, {});
    EXPECT_TRUE(b->IsInterReady());
  }
}

TEST_F(BaseTest, UpdateCountShowsTheStocksAndTheVideosOfEmptyOnes) {
  scene.CreateObject("Inventory")->AddComponent<RewardInventory>();
  // The call sets the stock and does not add to it: 5 here and 4 further down show as "4". The
  // undo stock is left untouched and counts as empty.
  RewardInventory::instance->tipRemoveCount(5);
  RewardInventory::instance->tipLightCount(2);
  base->removeVideo = VideoButton("RemoveVideo");
  base->lightVideo = VideoButton("LightVideo");
  base->undoViedo = VideoButton("UndoVideo");
  base->removeCount = Label("RemoveCount");
  base->ligtCount = Label("LightCount");
  base->undoCount = Label("UndoCount");
  base->UpdateCount();
  EXPECT_FALSE(base->removeVideo->ActiveSelf());
  EXPECT_FALSE(base->lightVideo->ActiveSelf());
  EXPECT_TRUE(base->undoViedo->ActiveSelf()) << "an empty stock offers its video";
  EXPECT_EQ(base->removeCount->text, "5");
  EXPECT_EQ(base->ligtCount->text, "2");
  EXPECT_EQ(base->undoCount->text, "0");
  for (auto* label : {base->removeCount, base->ligtCount, base->undoCount}) {
    EXPECT_TRUE(label->Object()->ActiveSelf());
    EXPECT_EQ(label->color, (engine::Color{0, 0, 0, 1}));
  }
  // Unset references are skipped.
  base->ligtCount = nullptr;
  base->lightVideo = nullptr;
  // The stock changes so that the second UpdateCount has a visible effect: the text "4" can only
  // come from a call that got past the unset references.
  RewardInventory::instance->tipRemoveCount(4);
  base->UpdateCount();
  EXPECT_EQ(base->removeCount->text, "4");
}

TEST_F(BaseTest, VideoButtonsShowAsUnavailableEveryTenSecondsOfGameTime) {
  base->videoDisable = "video_off";
  base->removeVideo = VideoButton("RemoveVideo");
  base->undoViedo = VideoButton("UndoVideo");
  // The first round runs at the start, without a ten-second wait. The light button is left unset
  // and must not disturb the others.
  Frames(1);
  EXPECT_EQ(Sprite(base->removeVideo), "video_off");
  EXPECT_EQ(Sprite(base->undoViedo), "video_off");
  SetSprite(base->removeVideo, "video_on");
  Frames(590);  // 9.83 s
  EXPECT_EQ(Sprite(base->removeVideo), "video_on");
  // Now 605 frames after the first one, just past the 600 that make ten seconds, so the second
  // round has run.
  Frames(15);
  EXPECT_EQ(Sprite(base->removeVideo), "video_off");
  // Frozen game time holds the loop.
  SetSprite(base->removeVideo, "video_on");
  scene.Clock().timeScale = 0;
  // Twenty seconds of real time, enough for two rounds if the loop did not follow the scene's time
  // scale.
  Frames(1200);
  EXPECT_EQ(Sprite(base->removeVideo), "video_on");
}

}  // namespace
