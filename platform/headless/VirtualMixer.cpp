/*
 * Simulates playback by comparing the frames a voice has been heard with the length of its clip.
 * The caller passes the current frame, as the mixer keeps no clock. A voice copies its clip's
 * length at the start, so registering that name again does not change voices already playing.
 */
#include "platform/headless/VirtualMixer.h"

#include <algorithm>

namespace platform {

namespace {
constexpr size_t kPlayedLimit = 65536;
}  // namespace

void VirtualMixer::RegisterClip(const SoundClipData& clip) {
  // Only the length is kept. A rate of 0 would make a voice endless in Sounding, hence the minimum
  // of 1.
  clips_[clip.name] = {static_cast<int64_t>(clip.samples.size()), std::max(1, clip.sampleRate)};
}

VoiceId VirtualMixer::Play(const std::string& clip, float volume, bool loop, int64_t frame) {
  auto it = clips_.find(clip);
  if (it == clips_.end()) return 0;
  const VoiceId id = nextId_++;
  Voice v;
  v.clip = it->second;
  v.loop = loop;
  v.volume = std::clamp(volume, 0.f, 1.f);
  v.startFrame = frame;
  voices_[id] = v;
  // Long balancing runs play a lot: keep the most recent names only.
  if (played_.size() >= kPlayedLimit) played_.erase(played_.begin(), played_.begin() + kPlayedLimit / 4);
  played_.push_back(clip);
  return id;
}

void VirtualMixer::Stop(VoiceId id) {
  voices_.erase(id);
}

void VirtualMixer::Pause(VoiceId id, bool paused, int64_t frame) {
  auto it = voices_.find(id);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // A repeated pause keeps the first start frame, so no paused time is lost.
  if (paused && v.pausedAt < 0) {
    v.pausedAt = frame;
  } else if (!paused && v.pausedAt >= 0) {
    v.pausedFrames += frame - v.pausedAt;
    v.pausedAt = -1;
  }
}

void VirtualMixer::SetVolume(VoiceId id, float volume) {
  if (auto it = voices_.find(id); it != voices_.end()) it->second.volume = std::clamp(volume, 0.f, 1.f);
}

bool VirtualMixer::Sounding(const Voice& v, int64_t frame) const {
  if (v.loop) return true;
  // While paused, time stands still at pausedAt.
  const int64_t now = v.pausedAt >= 0 ? v.pausedAt : frame;
  const int64_t heard = now - v.startFrame - v.pausedFrames;
  // heard / fps seconds against samples / rate seconds, in whole numbers.
  return heard * v.clip.sampleRate < v.clip.samples * fps_;
}

bool VirtualMixer::Playing(VoiceId id, int64_t frame) const {
  auto it = voices_.find(id);
  return it != voices_.end() && Sounding(it->second, frame);
}

void VirtualMixer::Prune(int64_t frame) {
  for (auto it = voices_.begin(); it != voices_.end();) {
    if (Sounding(it->second, frame))
      ++it;
    else
      it = voices_.erase(it);
  }
}

}  // namespace platform
