// Sound without a device, for headless runs: a voice "plays" for exactly the
// length of its clip on the virtual clock, so the game's logic around sounds
// (waiting for a jingle to end, music loops, pausing) runs as on a machine
// with speakers, and tests can see which clips played.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

namespace platform {

class VirtualMixer {
 public:
  // Time comes in whole frames of 1/framesPerSecond s.
  explicit VirtualMixer(int framesPerSecond) : fps_(framesPerSecond) {}

  void RegisterClip(const SoundClipData& clip);
  // 0 when the clip is unknown.
  VoiceId Play(const std::string& clip, float volume, bool loop, int64_t frame);
  void Stop(VoiceId id);
  void Pause(VoiceId id, bool paused, int64_t frame);
  void SetVolume(VoiceId id, float volume);
  bool Playing(VoiceId id, int64_t frame) const;
  // Forgets voices that have ended, so a long run keeps few.
  void Prune(int64_t frame);
  // Names of the clips played, oldest first (the most recent 65536).
  const std::vector<std::string>& Played() const { return played_; }

 private:
  struct Clip {
    int64_t samples = 0;
    int64_t sampleRate = 1;
  };
  struct Voice {
    Clip clip;
    bool loop = false;
    float volume = 1;
    int64_t startFrame = 0;
    int64_t pausedFrames = 0;  // frames spent paused before the current pause
    int64_t pausedAt = -1;     // frame the current pause began; -1 when playing
  };
  bool Sounding(const Voice& v, int64_t frame) const;

  int64_t fps_;
  VoiceId nextId_ = 1;
  std::unordered_map<std::string, Clip> clips_;
  std::unordered_map<VoiceId, Voice> voices_;
  std::vector<std::string> played_;
};

}  // namespace platform
