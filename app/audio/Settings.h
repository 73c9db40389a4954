// The sound part of the settings screen: the effect and music switches and
// what they drive.
#pragma once

#include <vector>

#include "engine/SceneObject.h"

namespace engine {
class SoundSource;
}

class Settings : public engine::Component {
 public:
  // Switch pictures; each may stay null.
  engine::SceneObject* soundOn = nullptr;
  engine::SceneObject* soundOff = nullptr;
  engine::SceneObject* musicOn = nullptr;
  engine::SceneObject* musicOff = nullptr;
  engine::SoundSource* musicSource = nullptr;  // kind Music
  // Effect sources of the main menu, muted while effects are off.
  std::vector<engine::SoundSource*> MainMenuSFX;

  // Stores the music choice, saves the store, shows the matching picture and
  // starts (unless already playing) or pauses the music.
  void SetMusicState(bool isOn);

  // Both bring the screen in line with the stored choices.
  void OnStarted() override;
  void OnShown() override;

 private:
  void Refresh();
};
