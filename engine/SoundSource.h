// A component that plays one sound clip (by its full resource name, e.g.
// "music/p1") through the platform.
//
// The source keeps its own state (playing, paused, muted), so a scene without
// a platform, or a platform without sound, still answers IsPlaying() as if the
// clip were heard: a clip that does not loop counts as playing for its length
// of real time.
//
// Hiding or destroying the source's object stops its voice. PauseAll() holds
// every source at once (the app in the background, a global pause) and lets
// them go on where they were.
#pragma once

#include <functional>
#include <string>

#include "engine/SceneObject.h"
#include "platform/Platform.h"

namespace engine {

// What a source plays. Each kind follows its own switch of the player's
// (SoundSource::SetSwitch).
enum class SoundKind { Effect, Music };

class SoundSource : public Component {
 public:
  SoundSource();
  explicit SoundSource(std::string clipName);
  ~SoundSource() override;

  std::string clip;    // full resource name of the clip
  float volume = 1.f;  // 0..1
  bool mute = false;   // plays at volume 0 while set
  bool loop = false;
  SoundKind kind = SoundKind::Effect;  // a music source says so

  // Starts the clip from its beginning (a playing voice is restarted). A
  // source on a hidden object does not play.
  void Play();
  // Holds the clip where it is; UnPause goes on from there.
  void Pause();
  void UnPause();
  void Stop();
  // True while the clip sounds (or would, were it not for PauseAll).
  // A paused or stopped source is not playing.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  // Length of the clip in seconds; 0 when there is no such clip.
  float Length() const;

  // Changing the fields directly also works: the voice follows at the next
  // frame. These apply at once.
  void SetMute(bool muted);
  void SetVolume(float v);
  // Volume the voice plays at: 0 when muted or while the switch of its kind
  // is off, else `volume` within 0..1.
  float EffectiveVolume() const;

  // The switch sources of `kind` follow: asked whenever a source sets its
  // volume (when it starts and every frame), so a source that sounds goes
  // quiet, or is heard again, within a frame of the switch. Without one
  // (or with an empty function) the kind is always on.
  static void SetSwitch(SoundKind kind, std::function<bool()> isOn);
  static bool SwitchedOn(SoundKind kind);

  // The platform's voice, 0 when none.
  platform::VoiceId Voice() const { return voice_; }

  // Holds (true) or releases (false) every source. A source told to play
  // while everything is held starts when the hold ends.
  static void PauseAll(bool paused);
  static bool AllPaused();

  void OnFrame() override;
  void OnHidden() override;
  void OnDestroyed() override;

 private:
  platform::Platform* ScenePlatform() const;
  double Now() const;
  void StartVoice();
  void ApplyVolume();
  void Hold(bool held);

  size_t registrySlot_ = 0;                 // its place in the list of every source
  platform::Platform* platform_ = nullptr;  // the one the voice plays on
  platform::VoiceId voice_ = 0;
  float appliedVolume_ = -1.f;
  bool playing_ = false;       // Play() and no Stop() since
  bool paused_ = false;        // Pause() and no UnPause() since
  bool held_ = false;          // the voice is paused by PauseAll
  bool startPending_ = false;  // Play() came while everything was held
  double endsAt_ = 0;          // real time the clip ends (not looping)
  double remaining_ = 0;       // of the clip, while paused
};

}  // namespace engine
