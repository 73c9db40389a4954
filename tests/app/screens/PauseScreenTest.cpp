// The pause screen: its sound and music switches, the way home, and the gate
// request when it has come in.
#include <gtest/gtest.h>

#include "app/audio/AudioSystem.h"
#include "app/screens/GamePanel.h"
#include "app/screens/PausePanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "board/Game.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::KeepGame;
using screentest::OpenBoard;
using screentest::ScreenTest;

// Each test taps controls by object name and then reads the outcome from the stored preferences,
// the static audio state and the panel's own objects. Panel() and Music() go through
// UIManager::selfInstance, so a test calls them only after Start, StartGame or Pause.
class PauseScreen : public ScreenTest {
 protected:
  // Setup is handed on to StartGame, so a test can prepare stored state for the game it pauses.
  // The return type has to stay void, because a failing ASSERT_ macro returns from the function it
  // stands in.
  void Pause(std::function<void()> setup = nullptr) {
    StartGame(std::move(setup));
    ASSERT_TRUE(Tap("PauseButton"));
    Frames(20);
    ASSERT_TRUE(Shown("PausePanel"));
  }
  PausePanel* Panel() const { return UIManager::selfInstance->pausePanel; }
  engine::SoundSource* Music() const { return Panel()->musicSource; }
  // A count to compare before and after playEffect: an effect that makes nothing leaves it
  // unchanged.
  size_t Effects() const { return AudioSystem::sfxs.size(); }
};

TEST_F(PauseScreen, SoundOffSilencesEffectsWhileTheMusicPlaysOn) {
  Pause();
  ASSERT_TRUE(Music()->IsPlaying());
  ASSERT_TRUE(Tap("SoundButton"));
  // The default of -1 tells a missing entry from a stored 0, so this passes only if the tap really
  // wrote the switch.
  EXPECT_EQ(Prefs().GetInt(PrefKeys::SoundState, -1), 0);
  EXPECT_EQ(Storage::ReadConfig(Storage::TypeSound, ""), "false");
  EXPECT_FALSE(AudioSystem::isSound);
  EXPECT_TRUE(Panel()->soundOff->ActiveSelf());
  EXPECT_FALSE(Panel()->soundOn->ActiveSelf());
  // The music is a music source: not muted, not held, still playing.
  Frames(2);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_GT(Music()->EffectiveVolume(), 0.f);
  // Effects make nothing now.
  const size_t before = Effects();
  AudioSystem::playEffect("btn");
  EXPECT_EQ(Effects(), before);
  ASSERT_TRUE(Tap("SoundButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::SoundState, -1), 1);
  EXPECT_TRUE(AudioSystem::isSound);
  EXPECT_TRUE(Panel()->soundOn->ActiveSelf());
}

TEST_F(PauseScreen, MusicOffPausesTheMusicAndOnBringsItBack) {
  Pause();
  ASSERT_TRUE(Tap("MusicButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::MusicState, -1), 0);
  EXPECT_FALSE(Music()->IsPlaying());
  EXPECT_TRUE(Panel()->musicOff->ActiveSelf());
  EXPECT_TRUE(AudioSystem::isSound) << "effects keep to their own switch";
  ASSERT_TRUE(Tap("MusicButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::MusicState, -1), 1);
  EXPECT_TRUE(Music()->IsPlaying());
  EXPECT_TRUE(Panel()->musicOn->ActiveSelf());
}

TEST_F(PauseScreen, OpeningAppliesTheStoredSwitches) {
  // The home menu's switch writes only the "sound" entry: the pause screen
  // shows "SoundState" and turns effects back on from it.
  Start();
  ASSERT_TRUE(Tap("MenuSoundButton"));
  ASSERT_FALSE(AudioSystem::isSound);
  // Written before the board opens, so the pause screen meets a stored 0 without its music button
  // ever being tapped.
  Prefs().SetInt(PrefKeys::MusicState, 0);
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(1);
  EXPECT_TRUE(AudioSystem::isSound);
  EXPECT_TRUE(Panel()->soundOn->ActiveSelf());
  EXPECT_TRUE(Panel()->musicOff->ActiveSelf());
  EXPECT_FALSE(Music()->IsPlaying());
}

TEST_F(PauseScreen, HomeLeavesTheGameKeptAndTheMenuShows) {
  Pause([] { KeepGame(OpenBoard(), 120, 3.f); });
  // Read while the game is still up, to compare with the board kept in GameUser after going home.
  const std::vector<int> board = Game::main->Levels();
  ASSERT_TRUE(Tap("HomeButton"));
  // The tap itself still lands; that it changed nothing shows in the panel list below, which holds
  // the menu and not the game.
  ASSERT_TRUE(Tap("ResumeButton"));  // leaving already: ignored
  Frames(2);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
  EXPECT_EQ(UIManager::selfInstance->prePanel, Panel());
  EXPECT_EQ(GameUser::Instance().lastGames, board);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 120);
  // The back key on the menu does nothing.
  BackKey();
  Frames(20);
  EXPECT_EQ(Visible(), (std::vector<std::string>{"BkgPanel", "MenuPanel", "TopPanel"}));
}

TEST_F(PauseScreen, TheGateIsAskedOnceTheScreenHasComeIn) {
  StartGame();
  // Requests made before the pause are counted here, so the checks below see only what the pause
  // screen adds.
  const int start = GateRequests();
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(5);
  EXPECT_EQ(GateRequests(), start) << "still coming in";
  // With the 5 frames above this makes 20, the same wait as in Pause; start + 1 also rules out a
  // second request.
  Frames(15);
  EXPECT_EQ(GateRequests(), start + 1);
}

}  // namespace
