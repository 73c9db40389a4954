// Scripts press controls by name: every button in the scene has a name of
// its own, and docs/automation.md lists it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/audio/AudioSystem.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using screentest::ScreenTest;

class Controls : public ScreenTest {};

TEST_F(Controls, EveryButtonHasANameOfItsOwnListedInTheAutomationGuide) {
  Start();
  std::vector<engine::PushButton*> buttons;
  runtime->GetScene().Root()->GetComponentsInChildren(buttons, true);
  ASSERT_GT(buttons.size(), 40u);
  std::map<std::string, int> count;
  for (engine::PushButton* b : buttons) ++count[b->Object()->Name()];
  const std::string guide = enginetest::ReadAll(std::string(CINDRAL_SOURCE_DIR) + "/docs/automation.md");
  for (const auto& [name, n] : count) {
    EXPECT_EQ(n, 1) << name << " is the name of " << n << " buttons";
    EXPECT_NE(guide.find("`" + name + "`"), std::string::npos) << name << " is not in docs/automation.md";
  }
}

// Every press of a button clicks once, whatever the button does (a handler
// that clicks too adds nothing), and not with the sound switched off.
TEST_F(Controls, EveryPressClicksOnceUnlessTheSoundIsOff) {
  Start([] { screentest::KeepGame(screentest::OpenBoard(), 0, 0); });
  const auto clicks = [] {
    return std::count_if(AudioSystem::sfxs.begin(), AudioSystem::sfxs.end(),
                         [](engine::SceneObject* c) { return c->Name() == "btn"; });
  };
  const auto press = [&](const std::string& name) {
    Frames(1);
    // (Without ads the coin video's button is greyed: it is made pressable
    // for the press, as a ready video makes it.)
    if (auto* coins = name == "FreeCoinsButton" ? Comp<engine::PushButton>(name) : nullptr) coins->SetInteractable(true);
    const auto before = clicks();
    EXPECT_TRUE(Tap(name)) << name;
    return clicks() - before;
  };
  // The home menu and the top bar, a game, the pause screen.
  for (const char* name : {"ThemeButton", "FreeCoinsButton", "SettingsButton"}) {
    EXPECT_EQ(press(name), 1) << name;
    Frames(30);
    if (Shown("SettingPanel")) {
      ASSERT_TRUE(Tap("SettingsBackButton"));
    }
    Frames(30);
  }
  EXPECT_EQ(press("PlayButton"), 1);
  Frames(20);
  for (const char* name : {"HintButton", "PauseButton", "PauseSettingsButton"}) {
    EXPECT_EQ(press(name), 1) << name;
    Frames(20);
  }
  ASSERT_TRUE(Tap("SettingsBackButton"));
  Frames(30);
  AudioSystem::SwitchSound(false);
  EXPECT_EQ(press("ResumeButton"), 0) << "the sound is off";
}

}  // namespace
