// The pause screen over a game: resume, restart, home, settings, and the
// sound and music switches.
#pragma once

#include <vector>

#include "app/ui/BasePanel.h"

namespace engine {
class SoundSource;
}

class PausePanel : public BasePanel {
 public:
  std::vector<engine::SoundSource*> MainMenuSFX;  // effect sources, muted while sound is off
  engine::SoundSource* mainSound = nullptr;       // the music, which plays on with sound off
  engine::SceneObject* soundOn = nullptr;
  engine::SceneObject* soundOff = nullptr;
  engine::SceneObject* musicOn = nullptr;
  engine::SceneObject* musicOff = nullptr;
  engine::SoundSource* musicSource = nullptr;  // the music the music switch drives

  // Controls. Each sets the entry and leave values of the switch animation
  // (resume and restart 0 and 1, home 0 and 3, settings 2 and 3), then acts.
  void OnResume();
  void OnRestart();
  void OnBack();
  void OnSetting();
  void OnSoundSwitch(bool isOpen);
  void OnMusicSwitch(bool isOpen);
  // The switch buttons turn their switch to the other side.
  void OnSoundButton();
  void OnMusicButton();
  // The end of the entry animation.
  void AfterAnimIn();

  void OnShown() override;
  void OnHidden() override;

 private:
  void SetAnimValues(int in, int out);
  void ShowSwitches();
  int backKeyHandler_ = 0;
};
