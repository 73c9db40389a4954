// Windows of another shape than the canvas's 9:16: what covers the whole
// screen (the backgrounds, every dim, the loading screen, the full-screen
// ad's backdrop) covers the whole window, bars included, while the screens
// stay in the 9:16 content area; a tap in a bar over a dimmed dialog is
// taken by the dim as one inside is.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "platform/Platform.h"
#include "sdk/PlayerConsent.h"
#include "tests/app/screens/ScreenFixture.h"

namespace screentest {
namespace {

struct Window {
  const char* name;
  platform::ScreenMetrics screen;
};

// A tall phone (9 : 19.5, the picture for a phone), a landscape desktop
// window (the tablet picture) and a window of the canvas's own shape.
const Window kWindows[] = {
    {"tall phone", {1080, 2340, 420}},
    {"wide desktop", {1280, 800, 96}},
    {"nine by sixteen", {1080, 1920, 420}},
};

class FullWindow : public ScreenTest, public ::testing::WithParamInterface<Window> {
 protected:
  void SetUp() override {
    // With the ads network and the consent form, whose screens are built
    // over the game's.
    quietPlayer = false;
    platform.screen = GetParam().screen;
  }
  void TearDown() override {
    ScreenTest::TearDown();
    sdk::PlayerConsent::Set({});
  }
  const engine::View& View() const { return runtime->GetScene().GetView(); }
  // The window's rectangle in world units.
  Box WindowBox() const {
    const engine::Vec2 a = View().ScreenToWorld({0, static_cast<float>(platform.screen.pixelHeight)});
    const engine::Vec2 b = View().ScreenToWorld({static_cast<float>(platform.screen.pixelWidth), 0});
    return {a.x, a.y, b.x, b.y};
  }
  static constexpr float kTol = 1e-3f;  // world units: a fifth of a pixel on these windows
  static ::testing::AssertionResult Covers(const Box& outer, const Box& inner) {
    if (outer.left <= inner.left + kTol && outer.bottom <= inner.bottom + kTol && outer.right >= inner.right - kTol &&
        outer.top >= inner.top - kTol)
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << outer.left << ", " << outer.bottom << ") - (" << outer.right << ", "
                                         << outer.top << ") does not cover (" << inner.left << ", " << inner.bottom
                                         << ") - (" << inner.right << ", " << inner.top << ")";
  }
  static std::string Path(const engine::SceneObject* o) {
    std::string path = o->Name();
    for (const engine::SceneObject* p = o->Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
    return path;
  }
};

TEST_P(FullWindow, WhatCoversTheScreenCoversTheWindowAndTheScreensStayInTheNineBySixteenArea) {
  StartOnLoading();
  const Box window = WindowBox();
  const Box content = WorldBox("Canvas");
  EXPECT_NEAR((content.right - content.left) / (content.top - content.bottom), 9.f / 16.f, 1e-4f);
  EXPECT_TRUE(Covers(window, content));

  // The loading screen's picture and its tap area, and the background's
  // picture for this screen (a phone's or a tablet's).
  for (const char* layer : {"LoadingTapButton", "LoadingBkgPhone", "LoadingBkgTablet", "BkgPhone", "BkgTablet"})
    EXPECT_TRUE(Covers(WorldBox(layer), window)) << layer;
  if (GetParam().screen.pixelWidth * 16 == GetParam().screen.pixelHeight * 9) {
    // On a window of the canvas's shape the phone picture is the canvas to
    // the last bit: a size a hair off is drawn resampled instead of copied.
    for (const char* phone : {"LoadingBkgPhone", "BkgPhone"}) {
      EXPECT_EQ(Find(phone)->Size().x, Find("Canvas")->Size().x) << phone;
      EXPECT_EQ(Find(phone)->Size().y, Find("Canvas")->Size().y) << phone;
    }
  }
  ASSERT_TRUE(FramesUntil([this] { return Shown("MenuPanel"); }, 400));
  Frames(2);
  const bool tablet = ObjShown("BkgTablet");
  EXPECT_NE(tablet, ObjShown("BkgPhone"));
  EXPECT_EQ(tablet, GetParam().screen.pixelWidth > GetParam().screen.pixelHeight) << "the desktop gets the tablet's";

  // Every dim behind a dialog or popup, of the game's screens and of the
  // consent form, and the full-screen ad's backdrop.
  std::vector<engine::ImageVisual*> images;
  runtime->GetScene().Root()->GetComponentsInChildren(images, true);
  int dims = 0;
  for (const engine::ImageVisual* image : images)
    if (image->sprite == "dim") {
      ++dims;
      EXPECT_TRUE(Covers(WorldBox(image->Object()), window)) << Path(image->Object());
    }
  ASSERT_GT(dims, 0);
  EXPECT_TRUE(Covers(WorldBox("AdBackdrop"), window));
  EXPECT_TRUE(ObjShown("ConsentDim")) << "the new player's form is up";

  // The screens themselves stay in the canvas: the top bar, the board and
  // the power-ups, the ad's card and its close.
  ASSERT_TRUE(Tap("ConsentAcceptButton"));
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Shown("GamePanel"));
  for (const char* part : {"TopBar", "Game", "BottomBar", "PauseButton", "AdCard", "AdCloseButton", "AdBanner"})
    EXPECT_TRUE(Covers(content, WorldBox(part))) << part;
}

INSTANTIATE_TEST_SUITE_P(Windows, FullWindow, ::testing::ValuesIn(kWindows),
                         [](const ::testing::TestParamInfo<Window>& param) {
                           std::string name = param.param.name;
                           for (char& c : name)
                             if (c == ' ') c = '_';
                           return name;
                         });

// A tall phone: 210 pixels of bar above the content and below it.
class TallWindow : public ScreenTest {
 protected:
  void SetUp() override { platform.screen = {1080, 2340, 420}; }
  engine::Visual* ControlAt(engine::Vec2 screen) const { return runtime->GetScene().ControlAt(screen); }
  engine::Vec2 OnScreen(const std::string& path) const {
    const Box b = WorldBox(path);
    return runtime->GetScene().GetView().WorldToScreen({(b.left + b.right) / 2, (b.bottom + b.top) / 2});
  }
  void Click(engine::Vec2 at) {
    for (platform::PointerPhase phase : {platform::PointerPhase::Down, platform::PointerPhase::Up}) {
      platform::InputEvent e;
      e.kind = platform::InputEvent::Kind::Pointer;
      e.source = platform::PointerSource::Mouse;
      e.phase = phase;
      e.x = at.x;
      e.y = at.y;
      platform.InjectEvent(e);
      Frames(1);
    }
  }
  static constexpr engine::Vec2 kTopBar{540, 100}, kBottomBar{200, 2300};
};

TEST_F(TallWindow, ATapInTheBarsOverADimmedDialogIsTakenByTheDimAsOneInside) {
  StartGame();
  // Over the game alone, the bars hold nothing to press.
  EXPECT_EQ(ControlAt(kTopBar), nullptr);
  EXPECT_EQ(ControlAt(kBottomBar), nullptr);

  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  ASSERT_TRUE(Shown("PausePanel"));
  engine::Visual* dim = Comp<engine::ImageVisual>("PausePanel/Dim");
  ASSERT_NE(dim, nullptr);
  const engine::Vec2 pauseButton = OnScreen("PauseButton");
  EXPECT_EQ(ControlAt(pauseButton), dim) << "inside, the dim keeps the pause button from a press";
  EXPECT_EQ(ControlAt(kTopBar), dim);
  EXPECT_EQ(ControlAt(kBottomBar), dim);
}

TEST_F(TallWindow, ATapInTheBarAboveClosesTheLanguageListAsATapOnItsDimDoes) {
  Start();
  ASSERT_TRUE(Tap("SettingsButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
  Frames(20);
  for (engine::Vec2 at : {kTopBar, kBottomBar}) {
    ASSERT_TRUE(Tap("LanguageDropdown"));
    Frames(1);
    ASSERT_TRUE(ObjShown("LanguageList"));
    Click(at);
    EXPECT_FALSE(ObjShown("LanguageList")) << at.x << ", " << at.y;
    EXPECT_TRUE(Shown("SettingPanel"));
  }
}

}  // namespace
}  // namespace screentest
