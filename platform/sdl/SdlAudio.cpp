/*
 * Opens the first sound driver that works, converts clips to that device's format and plays them
 * on mixer channels under voice ids. Clips have to be registered after the device opens, because
 * RegisterClip converts to the format the constructor read back. Two tables link voices and
 * channels, and an id counts as live while both agree. A sound that ends by itself leaves them
 * untouched; its entry goes when the channel is taken again or Stop is called.
 */
#include "platform/sdl/SdlAudio.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace platform::sdl {

namespace {
constexpr int kStartChannels = 32;
constexpr int kMaxChannels = 256;
constexpr size_t kPlayedLimit = 65536;

// Clamps before scaling, so 0.5 gives 64 of SDL_mixer's 128 steps and 1.7 gives the full 128.
int MixVolume(float v) {
  return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME));
}
}  // namespace

// The sound libraries print their own complaints (ALSA's eight lines about a
// missing card, a sound server that is not running) straight to the
// terminal. While the drivers are tried, the process's error output goes
// nowhere; what failed is logged by us instead.
class QuietStderr {
 public:
  QuietStderr() {
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    // Without a saved descriptor there would be no way back, so error output is then left as it
    // is.
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() {
    // Flushed while the output still goes nowhere, so buffered driver text does not surface after
    // the restore.
    std::fflush(stderr);
    if (saved_ < 0) return;
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

 private:
  int saved_ = -1;
};

Audio::Audio(Logger log) : log_(std::move(log)) {
  // A driver named in SDL_AUDIODRIVER is the only one tried; otherwise each
  // driver SDL offers for a real device, in SDL's order, until one opens
  // (SDL alone stops at the first driver that loads, even when it finds no
  // device).
  std::vector<std::string> drivers;
  const char* chosen = SDL_getenv("SDL_AUDIODRIVER");
  if (chosen && *chosen) {
    drivers.emplace_back(chosen);
  } else {
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
      const std::string name = SDL_GetAudioDriver(i);
      if (name != "dummy" && name != "disk") drivers.push_back(name);
    }
  }
  std::vector<std::string> failures;
  {
    // The guard ends with this block, before the failures are logged, so log lines sent to stderr
    // are not swallowed.
    QuietStderr quiet;
    for (const std::string& name : drivers) {
      if (!chosen || !*chosen) SDL_SetHint(SDL_HINT_AUDIODRIVER, name.c_str());
      if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        failures.push_back(name + ": " + SDL_GetError());
        continue;
      }
      if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) == 0) {
        open_ = true;
        driver_ = name;
        break;
      }
      failures.push_back(name + ": " + Mix_GetError());
      // SDL counts subsystem starts; without this stop the next driver name would not be tried, as
      // the audio subsystem would still be running.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    if (!chosen || !*chosen) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
  }
  if (!open_) {
    // Machines without a sound card: the game goes on silently.
    if (log_) {
      for (const std::string& why : failures) log_(0, "sound driver " + why);
      log_(1, "no sound device, playing silently");
    }
    return;
  }
  if (log_) log_(0, "sound through the " + driver_ + " driver");
  // The device may run at another rate or channel count than requested, and clips are converted to
  // what it reports here.
  Mix_QuerySpec(&frequency_, &format_, &channels_);
  const int count = Mix_AllocateChannels(kStartChannels);
  // One slot per mixer channel; 0 means no voice, which is why ids start at 1.
  channelVoice_.assign(static_cast<size_t>(std::max(count, 0)), 0);
}

Audio::~Audio() {
  if (!open_) return;
  // Channels stop first because they read from the clips' PCM, which is released just below.
  Mix_HaltChannel(-1);
  for (auto& [name, clip] : clips_)
    if (clip->chunk) Mix_FreeChunk(clip->chunk);
  clips_.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Audio::RegisterClip(const SoundClipData& clip) {
  if (!open_) return;
  if (clip.sampleRate <= 0 || clip.samples.empty()) {
    if (log_) log_(1, "the sound " + clip.name + " is empty or has no sample rate: not registered");
    return;
  }
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, AUDIO_S16SYS, 1, clip.sampleRate, format_, static_cast<Uint8>(channels_), frequency_) <
      0) {
    if (log_) log_(1, "the sound " + clip.name + " cannot be converted: " + SDL_GetError());
    return;
  }
  auto fresh = std::make_unique<Clip>();
  const size_t bytes = clip.samples.size() * sizeof(int16_t);
  // SDL converts in place and needs room for the largest intermediate step: 1000 samples are 2000
  // bytes, and a len_mult of 4 makes the buffer 8000.
  fresh->pcm.resize(bytes * static_cast<size_t>(std::max(cvt.len_mult, 1)));
  std::memcpy(fresh->pcm.data(), clip.samples.data(), bytes);
  if (cvt.needed) {
    cvt.buf = fresh->pcm.data();
    cvt.len = static_cast<int>(bytes);
    if (SDL_ConvertAudio(&cvt) != 0) {
      if (log_) log_(1, "the sound " + clip.name + " cannot be converted: " + SDL_GetError());
      return;
    }
    fresh->pcm.resize(static_cast<size_t>(cvt.len_cvt));
  } else {
    fresh->pcm.resize(bytes);
  }
  // The chunk points into pcm without copying it, so pcm must not be resized from here on. Moving
  // the unique_ptr leaves the buffer where it is.
  fresh->chunk = Mix_QuickLoad_RAW(fresh->pcm.data(), static_cast<Uint32>(fresh->pcm.size()));
  if (!fresh->chunk) {
    if (log_) log_(1, "the sound " + clip.name + " cannot be loaded: " + Mix_GetError());
    return;
  }
  // A clip registered again replaces the old one: silence its voices first.
  if (auto old = clips_.find(clip.name); old != clips_.end()) {
    for (int ch = 0; ch < static_cast<int>(channelVoice_.size()); ++ch)
      if (Mix_GetChunk(ch) == old->second->chunk) Mix_HaltChannel(ch);
    Mix_FreeChunk(old->second->chunk);
  }
  clips_[clip.name] = std::move(fresh);
}

// Returns the lowest idle channel; a paused one still counts as playing and is kept. With 32 busy
// the pool doubles to 64 and channel 32 is returned; at 256 busy the result is -1.
int Audio::FreeChannel() {
  for (int ch = 0; ch < static_cast<int>(channelVoice_.size()); ++ch)
    if (!Mix_Playing(ch)) return ch;
  const int have = static_cast<int>(channelVoice_.size());
  if (have >= kMaxChannels) return -1;
  const int now = Mix_AllocateChannels(std::min(have * 2, kMaxChannels));
  channelVoice_.resize(static_cast<size_t>(std::max(now, have)), 0);
  return now > have ? have : -1;
}

VoiceId Audio::Play(const std::string& name, float volume, bool loop) {
  if (!open_) return 0;
  auto clip = clips_.find(name);
  if (clip == clips_.end()) return 0;
  const int ch = FreeChannel();
  if (ch < 0) return 0;
  Mix_Volume(ch, MixVolume(volume));
  if (Mix_PlayChannel(ch, clip->second->chunk, loop ? -1 : 0) < 0) return 0;
  // The channel's previous voice, if any, has ended: its id goes stale.
  if (VoiceId old = channelVoice_[static_cast<size_t>(ch)]) voiceChannel_.erase(old);
  const VoiceId id = nextId_++;
  channelVoice_[static_cast<size_t>(ch)] = id;
  voiceChannel_[id] = ch;
  // Drops the oldest 16384 names in one go, so the costly shift of the vector is rare.
  if (played_.size() >= kPlayedLimit) played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 4);
  played_.push_back(name);
  return id;
}

int Audio::ChannelOf(VoiceId id) const {
  auto it = voiceChannel_.find(id);
  if (it == voiceChannel_.end()) return -1;
  return channelVoice_[static_cast<size_t>(it->second)] == id ? it->second : -1;
}

void Audio::Stop(VoiceId id) {
  const int ch = ChannelOf(id);
  if (ch < 0) return;
  Mix_HaltChannel(ch);
  // Clearing both tables makes the id stale at once, even if the sound had already ended.
  channelVoice_[static_cast<size_t>(ch)] = 0;
  voiceChannel_.erase(id);
}

void Audio::Pause(VoiceId id, bool paused) {
  const int ch = ChannelOf(id);
  if (ch < 0) return;
  if (paused)
    Mix_Pause(ch);
  else
    Mix_Resume(ch);
}

void Audio::SetVolume(VoiceId id, float volume) {
  const int ch = ChannelOf(id);
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

// A finished voice can keep its table entries, so the mixer is asked too. A paused voice still
// reports true.
bool Audio::Playing(VoiceId id) const {
  const int ch = ChannelOf(id);
  return ch >= 0 && Mix_Playing(ch) != 0;
}

}  // namespace platform::sdl
