/*
 * Treats the preference store as the one source of truth: each toggle writes and saves its value,
 * then calls the Apply method that reads it back. A missing preference counts as on, and a stored
 * value other than 1 as off.
 */
#include "app/audio/AudioPreferenceManager.h"

#include "app/audio/AudioSystem.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"

using engine::Prefs;

void AudioPreferenceManager::ApplySoundState() {
  const bool on = Prefs().GetInt(PrefKeys::SoundState, 1) == 1;
  // Set even without an effect source, since AudioSystem checks this flag before starting an
  // effect.
  AudioSystem::isSound = on;
  if (sfxSource) sfxSource->SetMute(!on);
}

void AudioPreferenceManager::ApplyMusicState() {
  if (!musicSource) return;
  if (Prefs().GetInt(PrefKeys::MusicState, 1) == 1) {
    if (!musicSource->IsPlaying()) musicSource->Play();
  } else if (musicSource->IsPlaying()) {
    musicSource->Pause();
  }
}

void AudioPreferenceManager::ApplyAudioPreferences() {
  ApplySoundState();
  ApplyMusicState();
}

void AudioPreferenceManager::ToggleSound(bool isOn) {
  Prefs().SetInt(PrefKeys::SoundState, isOn ? 1 : 0);
  Prefs().Save();
  ApplySoundState();
}

void AudioPreferenceManager::ToggleMusic(bool isOn) {
  Prefs().SetInt(PrefKeys::MusicState, isOn ? 1 : 0);
  Prefs().Save();
  ApplyMusicState();
}
