// One visual language across the screens: every dialog has its card, its
// close button sits on the card's corner clear of the title ribbon and
// inside the screen, and the controls of a card stay on its face, the round
// buttons of a row centred on it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "board/Dot.h"
#include "board/Game.h"
#include "app/ui/Canvas.h"
#include "engine/PreferenceStore.h"
#include "tests/app/screens/ResultScreensUtil.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::Box;
using screentest::ScreenTest;

class Look : public screentest::ResultScreensTest {
 protected:
  // Opens a screen by its buttons, letting each settle (dialogs scale in).
  void Open(const std::vector<std::string>& taps) {
    for (const std::string& t : taps) {
      ASSERT_TRUE(Tap(t)) << t;
      Frames(40);
    }
  }
  // The canvas's rectangle, in world units.
  Box Canvas() const { return WorldBox("Canvas"); }
  // World units in canvas units.
  float Units(const Box& b) const { return (b.right - b.left) / (Canvas().right - Canvas().left) * ui::kCanvasWidth; }
};

// The close button of each dialog: on the card's top-right corner (its centre
// within its own radius of it), not over the ribbon, and whole on the canvas.
TEST_F(Look, CloseButtonsSitOnTheirCardsCornerClearOfTheRibbon) {
  struct Case {
    const char* close;
    const char* card;
    const char* ribbon;
    std::vector<std::string> taps;
    bool bigBlock = false;
  } cases[] = {
      {"DailyCloseButton", "DailyBox", "DailyRibbon", {"DailyButton"}},
      {"ShopCloseButton", "ShopBox", "ShopRibbon", {"ShopButton"}},
      {"ProfileCloseButton", "ProfileBox", "ProfileRibbon", {"ProfileButton"}},
      {"LeaderboardCloseButton", "LeaderboardBox", "LeaderboardRibbon",
       {"LeaderboardButton", "LeaderboardWelcomeOkButton"}},
      {"DigitCloseButton", "DigitBox", "DigitRibbon", {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.close);
    TearDown();
    Start([&c] {
      screentest::PastTutorial();
      if (c.bigBlock) Prefs().SetInt(PrefKeys::HighestBlockValue, 2048);
    });
    Open(c.taps);
    ASSERT_TRUE(ObjShown(c.close));
    const Box close = WorldBox(c.close), card = WorldBox(c.card), ribbon = WorldBox(c.ribbon), canvas = Canvas();
    const float cx = (close.left + close.right) / 2, cy = (close.bottom + close.top) / 2;
    const float radius = (close.right - close.left) / 2;
    EXPECT_LE(std::hypot(card.right - cx, card.top - cy), radius) << "off the card's corner";
    EXPECT_FALSE(close.Overlaps(ribbon)) << "over the ribbon";
    EXPECT_LE(close.right, canvas.right) << "off the screen";
    EXPECT_GE(close.left, canvas.left);
  }
}

// The pause card: its buttons on its face (inside its rim), the round ones
// of the bottom row centred on it with equal gaps.
TEST_F(Look, ThePauseCardsButtonsStayOnItsFaceAndItsRoundRowIsCentred) {
  StartGame();
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(40);
  const Box card = WorldBox("PausePanel/Dialog");
  // The face of dialog_box: 48..852 x 46..1040 of its 900 x 1100.
  const float w = card.right - card.left, h = card.top - card.bottom;
  const Box face{card.left + w * 48 / 900, card.bottom + h * 60 / 1100, card.right - w * 48 / 900,
                 card.top - h * 46 / 1100};
  for (const char* control : {"ResumeButton", "RestartButton", "HomeButton", "SoundButton", "MusicButton",
                              "PauseSettingsButton"}) {
    SCOPED_TRACE(control);
    const Box b = WorldBox(control);
    EXPECT_GE(b.left, face.left);
    EXPECT_LE(b.right, face.right);
    EXPECT_GE(b.bottom, face.bottom);
  }
  const Box sound = WorldBox("SoundButton"), music = WorldBox("MusicButton"), gear = WorldBox("PauseSettingsButton");
  const float middle = (card.left + card.right) / 2;
  EXPECT_NEAR((sound.left + gear.right) / 2, middle, 0.01f) << "the row is centred";
  EXPECT_NEAR(music.left - sound.right, gear.left - music.right, 0.01f) << "with equal gaps";
}

// The settings' controls lie on their card (the face of dialog_full, inside
// its rim), opened from the home menu and over a paused game alike.
TEST_F(Look, TheSettingsControlsLieOnTheirCard) {
  for (bool fromPause : {false, true}) {
    SCOPED_TRACE(fromPause ? "from the pause screen" : "from the home menu");
    TearDown();
    if (fromPause) {
      StartGame();
      Open({"PauseButton", "PauseSettingsButton"});
    } else {
      Start(screentest::PastTutorial);
      Open({"SettingsButton"});
    }
    ASSERT_TRUE(Shown("SettingPanel"));
    const Box card = WorldBox("SettingsCard");
    const float w = card.right - card.left, h = card.top - card.bottom;
    const Box face{card.left + w * 48 / 1000, card.bottom + h * 70 / 1730, card.right - w * 48 / 1000,
                   card.top - h * 46 / 1730};
    for (const char* control :
         {"SettingsSoundButton", "SettingsMusicButton", "NotificationButton", "LanguageDropdown", "RateLinkButton",
          "FacebookButton", "TwitterButton", "InstagramButton", "MoreGamesButton", "ContactButton", "PowerGuideButton",
          "ResetButton", "PrivacyButton"}) {
      SCOPED_TRACE(control);
      const Box b = WorldBox(control);
      EXPECT_GE(b.left, face.left);
      EXPECT_LE(b.right, face.right);
      EXPECT_GE(b.bottom, face.bottom);
      EXPECT_LE(b.top, face.top);
    }
  }
}

// The result screen's chest stands clear of every button, and the gems of
// its fly-in rise from behind the score's plate (drawn before it), so
// neither covers the settings button or the score.
TEST_F(Look, TheResultsChestAndItsGemsCoverNoButtonNorTheScore) {
  PlayToTheEnd(1200, 1000);
  if (Shown("RevivePanel")) {
    ASSERT_TRUE(Tap("DeclineButton"));
  }
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  Seconds(0.5);  // the fly-in has begun
  const Box chest = WorldBox("PassChest");
  for (const char* button : {"ResultSettingsButton", "RescueButton", "ContinueButton", "CloseButton", "RankButton",
                             "ShareButton", "CoinsVideoButton"}) {
    if (!ObjShown(button)) continue;
    EXPECT_FALSE(chest.Overlaps(WorldBox(button))) << button;
  }
  engine::SceneObject* gems = Find("PassGems");
  ASSERT_NE(gems, nullptr);
  EXPECT_GT(gems->ChildCount(), 0u) << "gems in the air";
  EXPECT_LT(gems->SiblingIndex(), Find("PassScorePlate")->SiblingIndex());
}

// The tutorial's hand points at its tiles from beside their numbers: where
// it points at a tile (the point it follows is the tile's centre), its
// picture (the turned quad it is drawn on) holds the middle of no tile,
// where the numbers are, and its fingertip is on the tile's face.
TEST_F(Look, TheTutorialHandPointsBesideTheNumbers) {
  StartGame();  // a new player: the tutorial
  ASSERT_TRUE(FramesUntil([this] { return ObjShown("GuideHand"); }));
  const engine::SceneObject* hand = Find("GuideHand");
  int pointing = 0;
  for (int frame = 0; frame < 240; ++frame) {
    Frames(1);
    if (!hand->ActiveInHierarchy()) continue;
    const engine::Affine m = hand->LocalToWorld();
    const engine::Vec2 lo = hand->RectMin(), size = hand->Size();
    const engine::Vec2 quad[4] = {m.Apply(lo), m.Apply(lo + engine::Vec2{size.x, 0}), m.Apply(lo + size),
                                  m.Apply(lo + engine::Vec2{0, size.y})};
    auto inside = [&quad](engine::Vec2 p) {
      bool sign = false;
      for (int i = 0; i < 4; ++i) {
        const engine::Vec2 a = quad[i], b = quad[(i + 1) % 4];
        const bool s = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) > 0;
        if (i > 0 && s != sign) return false;
        sign = s;
      }
      return true;
    };
    // The tiles' centres and faces; the tile pointed at, if any.
    std::vector<std::pair<engine::Vec2, float>> tiles;
    const engine::Vec2 at = hand->WorldPosition();
    int pointed = -1;
    for (const auto& column : Game::main->dots)
      for (const Dot* d : column) {
        if (!d) continue;
        const Box b = WorldBox(d->imgDot->Object());
        const engine::Vec2 c{(b.left + b.right) / 2, (b.bottom + b.top) / 2};
        if ((c - at).Magnitude() < 0.01f) pointed = static_cast<int>(tiles.size());
        tiles.emplace_back(c, (b.right - b.left) * 0.76f / 2);
      }
    if (pointed < 0) continue;  // on its way between two tiles
    ++pointing;
    // A number stands in the middle of its tile, within 0.3 of the face's
    // radius across and 0.45 up and down (its digits' height).
    for (const auto& [c, face] : tiles)
      for (float dx : {-0.3f, 0.f, 0.3f})
        for (float dy : {-0.45f, 0.f, 0.45f})
          EXPECT_FALSE(inside(c + engine::Vec2{dx, dy} * face)) << "over a number, frame " << frame;
    // The fingertip: (34, 8) of the hand's 160 x 200 picture.
    const engine::Vec2 tip = m.Apply(lo + engine::Vec2{size.x * 34 / 160, size.y * (1 - 8.f / 200)});
    EXPECT_LE((tip - tiles[static_cast<size_t>(pointed)].first).Magnitude(), tiles[static_cast<size_t>(pointed)].second);
  }
  EXPECT_GE(pointing, 2);
}

}  // namespace
