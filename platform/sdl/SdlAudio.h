// The desktop's sound through SDL_mixer: clips kept as PCM in the device's
// format, one mixer channel per voice. When the device cannot open (no sound
// card) everything here turns into silent no-ops.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/Platform.h"

namespace platform::sdl {

class Audio {
 public:
  using Logger = std::function<void(int level, const std::string& line)>;
  explicit Audio(Logger log);
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  bool Available() const { return open_; }
  // The SDL driver that opened the device ("" when silent).
  const std::string& Driver() const { return driver_; }
  void RegisterClip(const SoundClipData& clip);
  VoiceId Play(const std::string& name, float volume, bool loop);
  void Stop(VoiceId id);
  void Pause(VoiceId id, bool paused);
  void SetVolume(VoiceId id, float volume);
  bool Playing(VoiceId id) const;
  std::vector<std::string> Played() const { return played_; }

 private:
  struct Clip {
    std::vector<Uint8> pcm;  // device format; must outlive the chunk
    Mix_Chunk* chunk = nullptr;
  };
  // The channel a live voice plays on, or -1 when the id is unknown or stale.
  int ChannelOf(VoiceId id) const;
  int FreeChannel();

  Logger log_;
  bool open_ = false;
  std::string driver_;
  int frequency_ = 44100;
  Uint16 format_ = AUDIO_S16SYS;
  int channels_ = 2;
  VoiceId nextId_ = 1;
  std::unordered_map<std::string, std::unique_ptr<Clip>> clips_;
  std::vector<VoiceId> channelVoice_;  // which voice each mixer channel plays
  std::unordered_map<VoiceId, int> voiceChannel_;
  std::vector<std::string> played_;
};

}  // namespace platform::sdl
