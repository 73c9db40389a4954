// Every player can play: the focus of the keys and game controllers on the
// screens (reading order, mirrored for right-to-left, only what a tap could
// reach), on the board (the six neighbours, the chain as a finger draws it,
// Escape, the hammer), the accessibility switches and what a screen reader
// is told.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "app/store/PrefKeys.h"
#include "app/ui/FocusNavigator.h"
#include "board/BoardFocus.h"
#include "board/Game.h"
#include "engine/Accessibility.h"
#include "engine/InputField.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "language/LocalePackage.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::Must;
using screentest::ScreenTest;

// Column 0 holds six 8s under a 256; elsewhere no two equal tiles touch.
const std::vector<int> kChainBoard = {2, 2, 2, 2, 2, 2, 7, 3, 4, 5, 6, 7, 8, 9, 5, 6, 7, 8,
                                      9, 10, 11, 7, 8, 9, 10, 11, 12, 13, 9, 10, 11, 12, 13, 14, 15};

class AccessibilityTest : public ScreenTest {
 protected:
  ui::FocusNavigator& Nav() { return Must(ui::FocusNavigator::Current(), "the focus"); }
  BoardFocus& Board() { return Must(Game::main ? Game::main->Object()->GetComponent<BoardFocus>() : nullptr, "board"); }
  void Key(const std::string& name, bool shift = false, bool ctrl = false) {
    if (name == "escape") {  // the desktop sends the back key with it
      platform::InputEvent back;
      back.kind = platform::InputEvent::Kind::Back;
      platform.InjectEvent(back);
    }
    PressKey(name, shift, ctrl);
  }
  void Pad(const std::string& name) {
    platform::InputEvent e;
    e.kind = platform::InputEvent::Kind::Pad;
    e.text = name;
    platform.InjectEvent(e);
    Frames(1);
  }
  std::string Focused() {
    engine::SceneObject* o = Nav().FocusedObject();
    return o ? o->Name() : "(none)";
  }
  std::vector<std::string> Order() {
    std::vector<std::string> names;
    for (const auto& s : Nav().ReachableStops()) names.push_back(s.object->Name());
    return names;
  }
  void StartOnBoard(const std::vector<int>& levels) {
    StartGame([levels] { screentest::KeepGame(levels, 100, 10); });
    Frames(40);  // the kept tiles have fallen into place
  }
};

TEST_F(AccessibilityTest, TabGoesThroughTheReachableControlsInReadingOrderMirroredForRightToLeft) {
  Start();
  const std::vector<ui::FocusNavigator::Stop> ltr = Nav().ReachableStops();
  ASSERT_GE(ltr.size(), 8u);
  // Rows from the top; in each row from the left.
  for (size_t i = 1; i < ltr.size(); ++i) {
    const auto& a = ltr[i - 1];
    const auto& b = ltr[i];
    EXPECT_GE(a.Centre().y + 1e-3f, b.Centre().y - 0.5f * (a.max.y - a.min.y)) << b.object->Name();
  }
  const std::vector<std::string> names = Order();
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("ProfileButton"), at("PlayButton"));
  EXPECT_LT(at("PlayButton"), at("DailyButton"));
  EXPECT_LT(at("DailyButton"), at("SettingsButton")) << "the row under PLAY, left to right";

  // The first key shows the focus on PLAY; Tab and Shift+Tab go round the
  // controls that take a press (the free gems wait for a video).
  std::vector<std::string> usable;
  for (const auto& s : ltr)
    if (s.enabled) usable.push_back(s.object->Name());
  EXPECT_EQ(std::count(usable.begin(), usable.end(), "FreeCoinsButton"), 0);
  Key("tab");
  EXPECT_EQ(Focused(), "PlayButton");
  for (size_t i = 0; i < usable.size(); ++i) Key("tab");
  EXPECT_EQ(Focused(), "PlayButton");
  Key("tab", true);
  EXPECT_EQ(Focused(), *(std::find(usable.begin(), usable.end(), "PlayButton") - 1));

  // In Arabic each row reads from the right; the rows stay.
  language::LocalePackage::Get().SetSelectedLocale(language::LocalePackage::Get().GetLocale("ar"));
  const std::vector<std::string> rtl = Order();
  ASSERT_EQ(rtl.size(), names.size());
  EXPECT_EQ(std::set<std::string>(rtl.begin(), rtl.end()), std::set<std::string>(names.begin(), names.end()));
  EXPECT_LT(std::find(rtl.begin(), rtl.end(), "SettingsButton"), std::find(rtl.begin(), rtl.end(), "DailyButton"));
  EXPECT_LT(std::find(rtl.begin(), rtl.end(), "ProfileButton"), std::find(rtl.begin(), rtl.end(), "PlayButton"));
}

TEST_F(AccessibilityTest, ADialogHidesWhatLiesBelowItAndEnterPressesTheFocusedControl) {
  StartGame([] { screentest::PastTutorial(); });
  Key("escape");  // pauses, as the back key does
  ASSERT_TRUE(FramesUntil([this] { return Shown("PausePanel"); }, 60));
  Frames(20);
  const std::vector<std::string> names = Order();
  for (const char* below : {"PauseButton", "HintButton", "Game"})
    EXPECT_EQ(std::count(names.begin(), names.end(), below), 0) << below << " lies under the pause screen's dim";
  EXPECT_EQ(std::count(names.begin(), names.end(), "ResumeButton"), 1);

  // The focus the Escape showed follows to the screen that opens.
  EXPECT_EQ(Focused(), "ResumeButton");
  Key("down");
  Key("down");
  EXPECT_EQ(Focused(), "HomeButton");
  Key("up");
  EXPECT_EQ(Focused(), "RestartButton");
  Key("tab", true);
  EXPECT_EQ(Focused(), "ResumeButton");
  Key("enter");
  ASSERT_TRUE(FramesUntil([this] { return !Shown("PausePanel"); }, 60));
  // Back on the game screen the focus goes to the board.
  Frames(20);
  EXPECT_EQ(Focused(), "Game");
  EXPECT_EQ(Nav().FocusedCell(), (std::array<int, 2>{2, 3}));
  // A click hides the ring; the focus stays where it was.
  Tap("ThemeButton");
  platform::InputEvent click;
  click.kind = platform::InputEvent::Kind::Pointer;
  click.phase = platform::PointerPhase::Down;
  platform.InjectEvent(click);
  Frames(1);
  EXPECT_FALSE(Nav().RingShown());
}

TEST_F(AccessibilityTest, EachOfACellsSixNeighboursIsOneKeyAwayAndTheEdgeLeadsToTheButtons) {
  StartOnBoard(kChainBoard);
  Key("left");  // shows the focus on the board
  ASSERT_EQ(Focused(), "Game");
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{2, 3}, {1, 3}, {0, 0}, {4, 6}, {3, 5}}) {
    std::set<std::pair<int, int>> reached, neighbours;
    for (const char* k : {"w", "s", "q", "e", "a", "d"}) {
      Board().column = x;
      Board().row = y;
      Key(k);
      if (Focused() == "Game" && Board().column * 10 + Board().row != x * 10 + y)
        reached.insert({Board().column, Board().row});
      // Off the board the focus left it; back in for the next key.
      if (Focused() != "Game") Key("tab", true), Nav().Press("Game");
    }
    for (int k = 0; k < 6; ++k) {
      int nx, ny;
      if (Game::main->Neighbour(x, y, k, nx, ny)) neighbours.insert({nx, ny});
    }
    EXPECT_EQ(reached, neighbours) << "cell " << x << " " << y;
  }
  // Down from the bottom row: the power-ups; up again: back onto the board,
  // at the cell nearest the button.
  Board().column = 2;
  Board().row = 0;
  Key("down");
  EXPECT_EQ(Focused(), "HammerButton");
  Key("up");
  EXPECT_EQ(Focused(), "Game");
  EXPECT_EQ(Nav().FocusedCell(), (std::array<int, 2>{2, 0}));
}

TEST_F(AccessibilityTest, KeysDrawTheChainAsAFingerWouldAndEscapeDropsIt) {
  StartOnBoard(kChainBoard);
  Key("left");
  Board().column = 0;
  Board().row = 0;
  Key("space");
  Key("up");
  Key("up");
  ASSERT_EQ(Game::main->linkLines.size(), 3u);
  // Back onto the second tile: cut back to it.
  Key("down");
  EXPECT_EQ(Game::main->linkLines.size(), 2u);
  // Escape drops the chain and is no back key this time.
  Key("escape");
  Frames(20);
  EXPECT_TRUE(Game::main->linkLines.empty());
  EXPECT_FALSE(Shown("PausePanel"));

  // Drawn again and released: the merge. Six 8s make a 64 at the bottom.
  Board().row = 0;
  Key("enter");
  for (int i = 0; i < 5; ++i) Key("up");
  Key("enter");
  Frames(60);
  const Dot* merged = Game::main->DotAt(0, 0);
  ASSERT_NE(merged, nullptr);
  EXPECT_EQ(merged->number, 64);

  // The hammer by its key, its strike on the focused tile, and its cancel by
  // the same key.
  const int hammers = Prefs().GetInt(PrefKeys::RemoveTip, 0);
  ASSERT_GT(hammers, 0);
  Key("m");
  ASSERT_EQ(Game::main->tipStatus, TIPSTATUS::REMOVE);
  Key("m");
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::NONE) << "the key presses the cancel in the hammer's place";
  Key("m");
  Board().column = 4;
  Board().row = 6;
  Key("space");
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::NONE);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RemoveTip, 0), hammers - 1);
  Frames(40);
  // The undo's keys bring the tile back.
  Key("z", false, true);
  EXPECT_FALSE(Game::main->undoDotList);
}

TEST_F(AccessibilityTest, APadPlaysWhatTheKeysPlay) {
  StartOnBoard(kChainBoard);
  Pad("left");  // shows the focus
  Board().column = 0;
  Board().row = 0;
  Pad("a");
  Pad("up");
  EXPECT_EQ(Game::main->linkLines.size(), 2u);
  // B drops the chain; with none, B is the back key and pauses.
  Pad("b");
  EXPECT_TRUE(Game::main->linkLines.empty());
  Frames(20);
  EXPECT_FALSE(Shown("PausePanel"));
  Pad("lb");
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::LIGHT);
  Pad("b");
  EXPECT_TRUE(FramesUntil([this] { return Shown("PausePanel"); }, 60));
}

TEST_F(AccessibilityTest, EnterOnTheNicknameStartsAnEntryThatTheSameEnterDoesNotEnd) {
  Start();
  ASSERT_TRUE(Tap("ProfileButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("ProfilePanel"); }, 60));
  Frames(20);
  Key("tab");
  for (int i = 0; i < 20 && Focused() != "NicknameField"; ++i) Key("tab");
  ASSERT_EQ(Focused(), "NicknameField");
  // The desktop's Enter: the entry's end and the key, in one frame.
  platform::InputEvent submit;
  submit.kind = platform::InputEvent::Kind::Submit;
  platform.InjectEvent(submit);
  Key("enter");
  Frames(1);
  auto* field = Comp<engine::InputField>("NicknameField");
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->Focused());
  platform::InputEvent typed;
  typed.kind = platform::InputEvent::Kind::Text;
  typed.text = "Ann";
  platform.InjectEvent(typed);
  Frames(1);
  EXPECT_EQ(field->Text(), "Ann");
  // Typing, the letters are the entry's, not the power-ups' or the focus's.
  Key("h");
  EXPECT_TRUE(field->Focused());
  Key("tab");
  EXPECT_FALSE(field->Focused()) << "Tab leaves the entry";
}

TEST_F(AccessibilityTest, TheSwitchesAreKeptAtOnceAndReadAtTheStart) {
  Start();
  ASSERT_TRUE(Tap("SettingsButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("SettingPanel"); }, 60));
  Frames(20);
  ASSERT_TRUE(Tap("AccessibilityButton"));
  Frames(1);
  ASSERT_TRUE(ObjShown("AccessibilityOptions"));
  for (const char* name : {"TileMarksButton", "ReduceMotionButton", "LargeTextButton"}) {
    EXPECT_TRUE(ObjShown(std::string(name) + "/Off"));
    ASSERT_TRUE(Tap(name));
    EXPECT_TRUE(ObjShown(std::string(name) + "/On"));
  }
  EXPECT_TRUE(engine::access::TileMarks() && engine::access::ReduceMotion() && engine::access::LargeText());
  for (const char* key : {PrefKeys::TileMarks, PrefKeys::ReduceMotion, PrefKeys::LargeText})
    EXPECT_EQ(Prefs().GetInt(key, 0), 1) << key;
  ASSERT_TRUE(Tap("LargeTextButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LargeText, 1), 0);
  EXPECT_FALSE(engine::access::LargeText());
  // The back key closes the switches first, then the settings.
  BackKey();
  EXPECT_FALSE(ObjShown("AccessibilityOptions"));
  EXPECT_TRUE(Shown("SettingPanel"));
}

TEST_F(AccessibilityTest, ReducedMotionFollowsTheMachineUntilThePlayerChooses) {
  struct Case {
    bool wish;
    int stored;  // -1: never chosen
    bool on;
  } cases[] = {{false, -1, false}, {true, -1, true}, {true, 0, false}, {false, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "wish " << c.wish << ", stored " << c.stored);
    platform.lessMotion = c.wish;
    Start([c] {
      if (c.stored >= 0) Prefs().SetInt(PrefKeys::ReduceMotion, c.stored);
      Prefs().SetInt(PrefKeys::TileMarks, 1);
    });
    EXPECT_EQ(engine::access::ReduceMotion(), c.on);
    EXPECT_TRUE(engine::access::TileMarks());
    TearDown();
  }
}

TEST_F(AccessibilityTest, AScreenReaderHearsTheControlsInTheLanguageAndTheGameAsItGoes) {
  platform.reader = true;
  StartOnBoard(kChainBoard);
  Frames(10);
  auto named = [this](const std::string& id) -> const platform::AccessibleControl* {
    for (const auto& c : platform.mirrored)
      if (c.id == id) return &c;
    return nullptr;
  };
  ASSERT_TRUE(named("PauseButton"));
  EXPECT_EQ(named("PauseButton")->name, "Pause");
  ASSERT_TRUE(named("Game"));
  EXPECT_EQ(named("Game")->role, "board");
  EXPECT_NE(std::find(platform.announced.begin(), platform.announced.end(), "Game"), platform.announced.end());
  EXPECT_NE(std::find(platform.announced.begin(), platform.announced.end(), "Hints 3, hammers 2, undos 3"),
            platform.announced.end());

  Key("left");
  Board().column = 0;
  Board().row = 0;
  Key("enter");
  Key("up");
  Key("up");
  Frames(1);
  EXPECT_EQ(platform.announced.back(), "8, 8, 8");
  Key("enter");
  Frames(2);
  ASSERT_GE(platform.announced.size(), 1u);
  EXPECT_EQ(platform.announced.back().rfind("Merged into 32. Score ", 0), 0u) << platform.announced.back();
  EXPECT_TRUE(named("Game")->focused);

  // In French the mirror says the French words; the switches say their side.
  language::LocalePackage::Get().SetSelectedLocale(language::LocalePackage::Get().GetLocale("fr"));
  Frames(10);
  EXPECT_EQ(named("PauseButton")->name, "Pause");
  EXPECT_EQ(named("HintButton")->name, "Indice");
  Key("escape");
  ASSERT_TRUE(FramesUntil([this] { return Shown("PausePanel"); }, 60));
  Frames(20);
  ASSERT_TRUE(named("SoundButton"));
  EXPECT_EQ(named("SoundButton")->role, "switch");
  EXPECT_TRUE(named("SoundButton")->checked);
  EXPECT_EQ(named("ResumeButton")->name, "REPRENDRE");
  EXPECT_EQ(platform.announced.back(), "En pause");
  // Every control shown has a name of its own, never its object's name.
  for (const auto& c : platform.mirrored) EXPECT_NE(c.name, c.id);
}

}  // namespace
