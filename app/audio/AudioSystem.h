// Sound effects of the game. Every effect is played by its own carrier
// object below the "sfx" object; the carrier lives twice the clip's length
// of game time and then goes away, so effects overlap freely and nothing
// piles up however many are played.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

#include "engine/SceneObject.h"
#include "platform/Platform.h"

namespace engine {
class SoundSource;
}

class AudioSystem {
 public:
  static constexpr const char* kFolder = "music/";
  // The click of a button.
  static constexpr const char* kClick = "btn";

  // Whether effects play (the "sound" entry of the checksummed store). Init
  // makes every effect source follow it (engine::SoundKind::Effect).
  static bool isSound;
  // Every clip of the resource folder "music/", by name without the folder.
  static std::map<std::string, const platform::SoundClipData*> allMusic;
  // Parent of every effect carrier ("sfx", at the origin); null without a scene.
  static engine::SceneObject* sfxGo;
  // The live effect carriers, oldest first. They mostly go in the order they
  // came, so each leaves from the front at no cost however many there are.
  static std::deque<engine::SceneObject*> sfxs;

  // Collects the clips, reads the sound entry and makes the carrier parent in
  // the current scene.
  static void Init();
  // Plays the clip named `sound` (e.g. "p1") once, when effects are on.
  // The click (kClick) sounds at most once a frame: a press of a button
  // clicks by itself (Init), and a handler that clicks too adds nothing.
  static void playEffect(const std::string& sound);
  static void PlayOneShotEffect(const std::string& sound);
  // Turns effects on or off and stores the choice.
  static void SwitchSound(bool open);
  // Forgets a carrier (it is going away).
  static void RemoveEffect(engine::SceneObject* go);

 private:
  static void StartEffect(const std::string& sound);
  static void Click();
  static inline uint64_t clickFrame_ = 0;  // the frame of the last click, plus one (0: none yet)
};

// The component on an effect carrier: plays `sfx` once and destroys its
// carrier after twice the clip's length of game time.
class sfxCtrl : public engine::Component {
 public:
  sfxCtrl() = default;
  explicit sfxCtrl(const platform::SoundClipData* clip) : sfx(clip) {}
  ~sfxCtrl() override;

  const platform::SoundClipData* sfx = nullptr;
  float totalTime = 0;   // seconds the carrier lives
  float curTime = 0;     // seconds it has lived
  bool isPause = false;  // holds the carrier's clock

  engine::SoundSource* Source() const { return source_; }

  void OnStarted() override;
  void OnFrame() override;

 private:
  void Finish();
  engine::SoundSource* source_ = nullptr;
  bool listed_ = true;  // in AudioSystem::sfxs
};
