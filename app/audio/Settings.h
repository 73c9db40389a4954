// The settings screen's second component: the effect and music switches and
// what they drive, the maker's social pages, the support e-mail and the full
// reset of the saved data.
#pragma once

#include <string>
#include <vector>

#include "engine/Multicast.h"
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

  // Keys a full reset writes back: the first-launch bonus, the first visit
  // and the privacy policy, and the two sound switches (the reset's log line
  // says the audio settings are kept).
  static constexpr const char* kKeptByReset[] = {"FirstTimeRewardGiven", "FirstTimeUser", "PolicyAccepted",
                                                 "SoundState",           "MusicState",    "TileMarks",
                                                 "ReduceMotion",         "LargeText"};

  // Open the maker's photo-sharing and social-network pages (settings
  // "links.instagram", "links.facebook") through the platform.
  void ShareLinkInsta();
  void ShareLinkFB();
  // Opens a support e-mail to the "support.email" setting with its subject
  // and first line.
  void ContactUs();
  // The form encoding of URLs with "%20" for a space: letters, digits and
  // "-_.*" stay, every other byte is "%" and two hexadecimal digits.
  static std::string EscapeURL(const std::string& text);
  // The address ContactUs opens.
  static std::string SupportMailAddress();
  // Deletes every key of the store but the kept ones and saves, then tells
  // `afterReset`, where the parts that hold saved state in memory (the
  // record, the board, the counters) let it go, so the next save does not
  // write it back.
  void PlayerPrefReset();
  static inline engine::Multicast<> afterReset;

  // Both bring the screen in line with the stored choices.
  void OnStarted() override;
  void OnShown() override;

 private:
  void Refresh();
};
