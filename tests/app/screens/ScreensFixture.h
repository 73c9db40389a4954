// The whole scene as the program builds it, on a test platform that keeps
// the addresses it was asked to open and the sounds it was asked to play.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "scene/SceneBuilder.h"
#include "tests/engine/EngineTestUtil.h"

namespace screenstest {

// Reports audio as available and records clip names instead of playing them, so tests can count
// sounds without a device.
class RecordingPlatform : public enginetest::FakePlatform {
 public:
  std::vector<std::string> opened;  // OpenUrl calls
  std::vector<std::string> played;  // PlayClip calls, clip names
  bool AudioAvailable() const override { return true; }
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
  platform::VoiceId PlayClip(const std::string& name, float, bool) override {
    played.push_back(name);
    // Incremented before it is returned, so the first voice is 1 and no two plays share an id.
    return ++voices_;
  }

 private:
  platform::VoiceId voices_ = 0;
};

// Builds the scene directly, without a runtime, and ticks it at a fixed sixtieth of a second.
class ScreensTest : public ::testing::Test {
 protected:
  static constexpr double kDt = 1.0 / 60;

  void SetUp() override {
    engine::Prefs().Reset();
    Storage::ResetSalt();
    // The salt is set before the scene is built, since stored entries are checked against it.
    Storage::Init(Storage::BuiltInSalt());
    GameUser record;
    // Past the tutorial, so the screens behave as for a returning player.
    record.guideStep = 4;
    GameUser::SetInstance(record);
    engine::Prefs().SetInt(PrefKeys::IsGuide1, 0);
    // Both random sources are fixed before the build, so whatever the scene draws is the same on
    // each run.
    engine::Random::InitState(4242);
    engine::Entropy::SetFixedSeed(9);
    scene_ = std::make_unique<engine::Scene>(&platform);
    scene::BuildScene(*scene_);
    root = UIManager::selfInstance;
    // A fatal failure in SetUp keeps the test body from running with a null root.
    ASSERT_NE(root, nullptr);
    Frames(2);
  }
  void TearDown() override {
    // The scene goes before the preferences are emptied, so nothing it stores while closing
    // survives into the next test.
    scene_.reset();
    engine::Prefs().Reset();
  }

  engine::Scene& S() { return *scene_; }
  void Frames(int n, std::vector<platform::InputEvent> events = {}) {
    // Events go into the first frame only; otherwise one key press would repeat in each of the n
    // frames.
    for (int i = 0; i < n; ++i) scene_->Tick(kDt, i == 0 ? events : std::vector<platform::InputEvent>{});
  }
  // Rounds to the nearest frame: 0.51 s is 30.6 frames and runs 31.
  void Seconds(double s) { Frames(static_cast<int>(s * 60.0 + 0.5)); }
  void BackKey() {
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::Back;
    Frames(1, {e});
  }
  engine::SceneObject* Obj(const std::string& name) {
    // A name not in the scene fails the test here, while Shown quietly answers false for it. Tap
    // goes through this method, so a misspelt button is reported.
    engine::SceneObject* o = scene_->Find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
  }
  bool Shown(const std::string& name) {
    engine::SceneObject* o = scene_->Find(name);
    return o && o->ActiveInHierarchy();
  }
  // Presses the named button as a tap does; false when it is not shown.
  bool Tap(const std::string& name) {
    engine::SceneObject* o = Obj(name);
    auto* b = o ? o->GetComponent<engine::PushButton>() : nullptr;
    if (!b || !b->IsActiveAndEnabled()) return false;
    b->Click();
    return true;
  }
  int Played(const std::string& clip) const {
    // Matches part of a name, so a clip whose name merely contains the given text counts too.
    return static_cast<int>(std::count_if(platform.played.begin(), platform.played.end(),
                                          [&](const std::string& c) { return c.find(clip) != std::string::npos; }));
  }

  RecordingPlatform platform;
  UIManager* root = nullptr;

 private:
  std::unique_ptr<engine::Scene> scene_;
};

}  // namespace screenstest
