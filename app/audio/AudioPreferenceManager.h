// Applies the player's sound and music choices (the "SoundState" and
// "MusicState" preferences, 1 = on) to the scene's sources.
#pragma once

#include "engine/SceneObject.h"

namespace engine {
class SoundSource;
}

class AudioPreferenceManager : public engine::Component {
 public:
  engine::SoundSource* musicSource = nullptr;  // set by the scene (kind Music); may stay null
  engine::SoundSource* sfxSource = nullptr;

  // Effects on or off as stored; the effect source is muted while off.
  void ApplySoundState();
  // Music plays as stored: started when on (unless it already plays),
  // paused when off.
  void ApplyMusicState();
  void ApplyAudioPreferences();
  // Store the choice, save the store, then apply it.
  void ToggleSound(bool isOn);
  void ToggleMusic(bool isOn);
};
