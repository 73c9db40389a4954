#include "app/audio/Settings.h"

#include "app/audio/AudioSystem.h"
#include "app/store/AppSettings.h"
#include "app/store/GameHistory.h"
#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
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

namespace {

void Open(const std::string& url) {
  engine::Scene* scene = engine::Scene::Current();
  platform::Platform* machine = scene ? scene->GetPlatform() : nullptr;
  if (machine) machine->OpenUrl(url);
}

}  // namespace

void Settings::ShareLinkInsta() { Open(AppSettings::Get().instagramPage); }

void Settings::ShareLinkFB() { Open(AppSettings::Get().facebookPage); }

std::string Settings::EscapeURL(const std::string& text) {
  // The form encoding first (a space is "+"), then every "+" as "%20": a
  // plus sign of the text is already "%2B" by then.
  static const char* const kHex = "0123456789ABCDEF";
  std::string form;
  for (unsigned char c : text) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '*') {
      form += static_cast<char>(c);
    } else if (c == ' ') {
      form += '+';
    } else {
      form += '%';
      form += kHex[c >> 4];
      form += kHex[c & 15];
    }
  }
  std::string out;
  for (char c : form) out += c == '+' ? std::string("%20") : std::string(1, c);
  return out;
}

std::string Settings::SupportMailAddress() {
  return "mailto:" + AppSettings::Get().supportEmail + "?subject=" + EscapeURL("Support Request") +
         "&body=" + EscapeURL("Hello, I need assistance with...");
}

void Settings::ContactUs() { Open(SupportMailAddress()); }

void Settings::PlayerPrefReset() {
  engine::PreferenceStore& store = Prefs();
  struct Kept {
    const char* key;
    bool present;
    int value;
  };
  std::vector<Kept> kept;
  // The sound switches default to on, the others to 0. A switch never set
  // (sound, music and the accessibility switches) stays unset: it reads as
  // before, and an unset "ReduceMotion" still follows the machine.
  auto isSwitch = [](const std::string& key) {
    return key != PrefKeys::FirstTimeRewardGiven && key != PrefKeys::FirstTimeUser && key != PrefKeys::PolicyAccepted;
  };
  for (const char* key : kKeptByReset) {
    const bool sound = std::string(key) == PrefKeys::SoundState || std::string(key) == PrefKeys::MusicState;
    kept.push_back({key, store.HasKey(key), store.GetInt(key, sound ? 1 : 0)});
  }
  store.DeleteAll();
  // The history of games goes with the store (it is a file of its own).
  GameHistory::Get().Clear();
  for (const Kept& k : kept) {
    if (isSwitch(k.key) && !k.present) continue;
    store.SetInt(k.key, k.value);
  }
  // What the game holds in memory goes before the save, which would write
  // it back.
  afterReset();
  store.Save();
  engine::Log::Info("The preference store was reset: every key deleted except the privacy policy and audio settings.");
}
