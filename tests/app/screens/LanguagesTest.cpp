// Every screen in every language: each label's text fits its box and the
// room of the picture it sits on (a title its ribbon's band), a language
// chosen from the list leaves no label in English, and the right-to-left
// languages keep words with their numbers and headings over their columns.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/StatsPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameHistory.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "engine/Accessibility.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "language/LocalePackage.h"
#include "platform/Platform.h"
#include "tests/app/screens/ResultScreensUtil.h"
#include "tests/app/screens/ScreenTexts.h"

namespace screentest {
namespace {

using engine::Prefs;

// A machine with the game's real fonts, to measure texts as they are drawn.
platform::Platform& Fonts() {
  static enginetest::TempDir dir;
  static std::unique_ptr<platform::Platform> fonts = [] {
    platform::PlatformOptions options;
    options.dataDir = (dir.Path() / "data").string();
    std::string error;
    auto p = platform::CreateHeadlessPlatform(options, &error);
    if (!p) throw std::runtime_error("no headless platform: " + error);
    return p;
  }();
  return *fonts;
}

class Languages : public ResultScreensTest {
 public:
  using ResultScreensTest::EndGameNow;
  using ScreenTest::Frames;
  using ScreenTest::Shown;
  using ScreenTest::Tap;
  // Taps `name` and lets the screen settle (dialogs scale in over 0.2 s).
  void Open(const std::string& name) {
    ASSERT_TRUE(Tap(name)) << name;
    Frames(30);
  }

 protected:
  engine::SceneObject* Canvas() const { return runtime->GetScene().Root()->Find("Canvas", false); }
  // Starts a player whose saved language is `code`, past the tutorial,
  // with a highest block that opens the digit panel.
  void StartIn(const std::string& code, std::function<void()> more = nullptr) {
    Start([code, more] {
      PastTutorial();
      Prefs().SetString(PrefKeys::SelectedLocale, code);
      Prefs().SetInt(PrefKeys::Coins, 1500);
      if (more) more();
    });
    language::LocalePackage::Get().FinishInitialization();
    Frames(2);
  }
};

// ------------------------------------------------- a language from the list

// Chosen from the settings, a language changes every label on the screens
// that stay behind them (the game under the pause screen, the result), not
// only those that show again: back there, nothing reads in English.
TEST_F(Languages, ALanguageChosenFromTheListChangesEveryLabelOnScreenAtOnce) {
  struct Route {
    const char* from;
    std::function<void(Languages&)> there;  // from the home menu to the screen
    const char* settings;                   // its settings button
    std::function<void(Languages&)> back;   // from the settings to what it shows
  };
  const Route routes[] = {
      {"the home menu", [](Languages&) {}, "SettingsButton", [](Languages&) {}},
      {"the pause screen",
       [](Languages& t) {
         t.Open("PlayButton");
         t.Open("PauseButton");
       },
       "PauseSettingsButton", [](Languages& t) { t.Open("ResumeButton"); }},
      {"the result screen",
       [](Languages& t) {
         t.Open("PlayButton");
         t.EndGameNow();
         t.Frames(120);
       },
       "ResultSettingsButton", [](Languages&) {}},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.from);
    StartIn("en", [] { Prefs().SetInt(PrefKeys::PlayerLevel, 2); });
    r.there(*this);
    if (Shown("RatePanel")) Open("LaterButton");
    Open(r.settings);
    Open("LanguageDropdown");
    Open("LanguageDropdownItem_ja");
    Open("SettingsBackButton");
    r.back(*this);
    EXPECT_EQ(EnglishLeftOn(Canvas(), "ja"), std::vector<std::string>{});
    runtime->Close();
  }
}

// ---------------------------------------------------------- right to left

// In Arabic and Hebrew the home plate's level word stays with its number
// (the line reads from the right: the word, then " - 3"), and the
// leaderboard's names sit under their heading, in rows built after the
// language's look was applied as in the others. In English the same
// holds from the left.
TEST_F(Languages, RightToLeftKeepsEachWordWithItsNumberAndEachNameUnderItsHeading) {
  platform::Platform& fonts = Fonts();
  for (const char* code : {"en", "ar", "he"}) {
    SCOPED_TRACE(code);
    const bool rtl = std::string(code) != "en";
    StartIn(code, [] { Prefs().SetInt(PrefKeys::PlayerLevel, 3); });
    auto label = [this](const char* path) { return Comp<engine::TextVisual>(path); };
    ASSERT_TRUE(label("HomePlate/LevelCaption") && label("HomePlate/LevelValue"));
    const DrawnText word = DrawnTextOf(*label("HomePlate/LevelCaption"), fonts);
    const DrawnText number = DrawnTextOf(*label("HomePlate/LevelValue"), fonts);
    EXPECT_EQ(label("HomePlate/LevelValue")->text, " - 3");
    // The two touch, in reading order.
    if (rtl)
      EXPECT_NEAR(number.right, word.left, 2.f) << "the number right after the word, to its left";
    else
      EXPECT_NEAR(word.right, number.left, 2.f);

    Open("LeaderboardButton");
    Tap("LeaderboardWelcomeOkButton");
    Frames(30);
    const auto rows = UIManager::selfInstance->leaderboardPanel->display->ShownRows();
    ASSERT_EQ(rows.size(), 10u);
    const DrawnText heading = DrawnTextOf(*label("LeaderboardCaptions/CaptionName"), fonts);
    std::vector<engine::TextVisual*> names;
    for (engine::SceneObject* row : {Find("LeaderboardRows")})
      row->GetComponentsInChildren(names, false);
    int checked = 0;
    for (engine::TextVisual* t : names) {
      if (t->Object()->Name() != "RowName") continue;
      ++checked;
      const DrawnText name = DrawnTextOf(*t, fonts);
      // Under the heading, from the edge the language reads from.
      if (rtl)
        EXPECT_NEAR(name.right, heading.right, 2.f) << t->text;
      else
        EXPECT_NEAR(name.left, heading.left, 2.f) << t->text;
    }
    EXPECT_EQ(checked, 10);
    runtime->Close();
  }
}

// ---------------------------------------------------------------- the walk

class EveryScreen;
struct Step {
  const char* screen;
  std::function<void(EveryScreen&)> go;  // from the step before
};

class EveryScreen : public Languages, public ::testing::WithParamInterface<const char*> {
 public:
  using ScreenTest::runtime;
  // Shows a dialog that a game event opens, as that event would.
  void ShowObject(const char* name) {
    engine::SceneObject* o = runtime->GetScene().Find(name);
    ASSERT_TRUE(o) << name;
    o->SetActive(true);
  }
  void HideObject(const char* name) {
    if (engine::SceneObject* o = runtime->GetScene().Find(name)) o->SetActive(false);
  }

 protected:
  void SetUp() override { fonts = &Fonts(); }
  // The labels of the canvas that do not fit, on the screen `screen`.
  void Check(const char* screen) {
    for (const std::string& fault : TextFitFaults(Canvas(), *fonts, fit)) ADD_FAILURE() << screen << ": " << fault;
  }
  TextFitOptions fit;
  void Walk(const std::vector<Step>& steps) {
    for (const Step& s : steps) {
      s.go(*this);
      if (::testing::Test::HasFatalFailure()) return;
      Check(s.screen);
    }
  }
  platform::Platform* fonts = nullptr;
};

// Every screen, from the digit panel to the tutorial.
std::vector<Step> EveryScreenSteps() {
  return {
      {"digit panel", [](EveryScreen& t) { t.Frames(30); }},
      {"home menu", [](EveryScreen& t) { t.Open("DigitCloseButton"); }},
      {"settings", [](EveryScreen& t) { t.Open("SettingsButton"); }},
      {"accessibility switches", [](EveryScreen& t) { t.Open("AccessibilityButton"); }},
      {"reset question",
       [](EveryScreen& t) {
         t.Open("AccessibilityCloseButton");
         t.Open("ResetButton");
       }},
      {"language list",
       [](EveryScreen& t) {
         t.Open("ResetCancelButton");
         t.Open("LanguageDropdown");
       }},
      {"privacy choices",
       [](EveryScreen& t) {
         t.Open("LanguageListDim");
         t.Open("PrivacyButton");
       }},
      {"privacy choices, managed", [](EveryScreen& t) { t.Open("ConsentManageButton"); }},
      {"power-up guide",
       [](EveryScreen& t) {
         t.Open("ConsentCloseButton");
         t.Open("PowerGuideButton");
       }},
      {"daily reward",
       [](EveryScreen& t) {
         if (!t.Tap("PowerGuideCloseButton")) t.Tap("PowerGuideTabCloseButton");
         t.Frames(20);
         t.Open("SettingsBackButton");
         t.Open("DailyButton");
       }},
      {"daily reward, claimed", [](EveryScreen& t) { t.Open("ClaimButton"); }},
      {"shop",
       [](EveryScreen& t) {
         t.Open("DailyCloseButton");
         t.Open("ShopButton");
       }},
      {"leaderboard's welcome",
       [](EveryScreen& t) {
         t.Open("ShopCloseButton");
         t.Open("LeaderboardButton");
       }},
      {"leaderboard", [](EveryScreen& t) { t.Open("LeaderboardWelcomeOkButton"); }},
      {"profile",
       [](EveryScreen& t) {
         t.Open("LeaderboardCloseButton");
         t.Open("ProfileButton");
       }},
      {"statistics",
       [](EveryScreen& t) {
         t.Open("ProfileCloseButton");
         t.Open("StatsButton");
       }},
      {"statistics' export note", [](EveryScreen& t) { t.Open("StatsExportButton"); }},
      {"statistics without a game",
       [](EveryScreen& t) {
         GameHistory::Get().Clear();
         Must(UIManager::selfInstance->statsPanel, "the statistics screen").Refresh();
         t.Frames(2);
       }},
      {"rate dialog",
       [](EveryScreen& t) {
         t.Open("StatsCloseButton");
         t.Open("RateButton");
       }},
      {"rate dialog's thanks", [](EveryScreen& t) { t.Open("Star3"); }},
      {"game screen",
       [](EveryScreen& t) {
         t.Frames(60);
         t.Open("PlayButton");
       }},
      {"hammer mode", [](EveryScreen& t) { t.Open("HammerButton"); }},
      {"pause screen",
       [](EveryScreen& t) {
         t.Open("CancelButton");
         t.Open("PauseButton");
       }},
      {"congratulations",
       [](EveryScreen& t) {
         t.Open("ResumeButton");
         GamePanel::Current()->CheckDotsFor64();
         t.Frames(30);
       }},
      {"level-up display",
       [](EveryScreen& t) {
         t.Open("CongratsContinueButton");
         t.ShowObject("LevelUp");
         t.Frames(20);
       }},
      {"level-up panel",
       [](EveryScreen& t) {
         t.HideObject("LevelUp");
         t.ShowObject("LevelUpPanel");
         t.Frames(30);
       }},
      {"new-digit bonus",
       [](EveryScreen& t) {
         t.HideObject("LevelUpPanel");
         t.ShowObject("BonusPanel");
         t.Frames(40);
       }},
      {"gift",
       [](EveryScreen& t) {
         t.HideObject("BonusPanel");
         t.ShowObject("RewardPopup");
         t.Frames(30);
       }},
      {"revive offer",
       [](EveryScreen& t) {
         t.HideObject("RewardPopup");
         t.ShowObject("RevivePanel");
         t.Frames(30);
       }},
      {"result screen",
       [](EveryScreen& t) {
         t.HideObject("RevivePanel");
         t.Frames(2);
         t.EndGameNow();
         if (t.Shown("RevivePanel")) t.Open("DeclineButton");
         t.Frames(120);  // the count-up
       }},
      {"tutorial",
       [](EveryScreen& t) {
         if (t.Shown("RatePanel")) t.Open("LaterButton");
         t.Open("CloseButton");
         t.Open("PlayButton");
         Game::main->ResetGameWithGuide();
         t.Frames(60);
       }},
  };
}

// A long history with the widest numbers: 500 games of millions of points
// over hundreds of hours, eight highest tiles up to 131072.
void LongHistory() {
  std::vector<GameEntry> games;
  for (int i = 0; i < 500; ++i) {
    GameEntry e;
    e.date = "2026-03-0" + std::to_string(1 + i % 9) + "T10:00:00+00:00";
    e.score = 1000000 + int64_t{i} * 17777;
    e.highestTile = int64_t{1024} << (i % 8);
    e.longestChain = 3 + i % 30;
    e.seconds = 5000;
    games.push_back(e);
  }
  GameHistory::Get().Load();
  GameHistory::Get().AddFinished(games);
  Prefs().SetInt(PrefKeys::GemsEarned, 1234567);
  Prefs().SetInt(PrefKeys::GemsSpent, 987654);
  Prefs().SetInt(PrefKeys::BestClaimStreak, 365);
}

TEST_P(EveryScreen, EveryLabelFitsItsBoxAndItsPicturesRoom) {
  StartIn(GetParam(), [] {
    Prefs().SetInt(PrefKeys::HighestBlockValue, 2048);
    LongHistory();
  });
  Walk(EveryScreenSteps());
}

// With large text every label is drawn 1.25 times as large: a line no
// taller than its box, one that no longer fits its box wraps where the box
// holds two lines, the others shrink, and all of them still fit, titles in
// their ribbons' bands and words on their buttons' faces.
TEST_P(EveryScreen, EveryLabelFitsWithLargeText) {
  StartIn(GetParam(), [] {
    Prefs().SetInt(PrefKeys::HighestBlockValue, 2048);
    Prefs().SetInt(PrefKeys::LargeText, 1);
    LongHistory();
  });
  ASSERT_TRUE(engine::access::LargeText());
  // The draw calls are large already; a label may shrink back, but never to
  // less than it may at its own size.
  fit.smallestShare /= engine::access::kLargeTextScale;
  Walk(EveryScreenSteps());
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryScreen,
                         ::testing::Values("en", "fr", "de", "es", "it", "pt-BR", "ru", "ja", "ko", "zh-Hans",
                                           "zh-Hant", "ar", "he"),
                         [](const ::testing::TestParamInfo<const char*>& language) {
                           std::string name = language.param;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

}  // namespace
}  // namespace screentest
