/*
 * Brings the switch pictures, the menu's sound sources and the shared effect flag in line with the
 * stored choices whenever the component starts or is shown.
 */
#include "app/audio/Settings.h"

#include "app/audio/AudioSystem.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"

using engine::Prefs;

namespace {
void Show(engine::SceneObject* picture, bool shown) {
  if (picture) picture->SetActive(shown);
}
}  // namespace

void Settings::OnStarted() {
  Refresh();
}

void Settings::OnShown() {
  Refresh();
}

void Settings::Refresh() {
  // A missing entry reads as 1, so effects start out on; a stored value other than 1 means off.
  const bool soundIsOn = Prefs().GetInt(PrefKeys::SoundState, 1) == 1;
  AudioSystem::isSound = soundIsOn;
  for (engine::SoundSource* s : MainMenuSFX)
    if (s) s->SetMute(!soundIsOn);
  Show(soundOn, soundIsOn);
  Show(soundOff, !soundIsOn);
  SetMusicState(Prefs().GetInt(PrefKeys::MusicState, 1) == 1);
}

void Settings::SetMusicState(bool isOn) {
  Prefs().SetInt(PrefKeys::MusicState, isOn ? 1 : 0);
  Prefs().Save();
  Show(musicOn, isOn);
  Show(musicOff, !isOn);
  if (!musicSource) return;
  if (isOn) {
    // Refresh comes through here on each showing, so music already playing is left alone.
    if (!musicSource->IsPlaying()) musicSource->Play();
  } else if (musicSource->IsPlaying()) {
    musicSource->Pause();
  }
}
