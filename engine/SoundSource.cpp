/*
 * Drives at most one platform voice for each source and keeps flags beside it that say what the
 * source should be doing. A registry shared by every source carries the global hold and the switch
 * of each kind. Playback calls update the flags and pass the change to the voice; PauseAll reaches
 * the sources through Hold, and a Play made meanwhile is only marked, its voice starting on
 * release. Volume goes to the voice through ApplyVolume, at once or on the next frame.
 */
#include "engine/SoundSource.h"

#include <algorithm>
#include <vector>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Scene.h"

namespace engine {
namespace {

struct SourceRegistry {
  std::vector<SoundSource*> sources;
  bool allPaused = false;
  std::function<bool()> switches[2];  // by SoundKind
};

// Built on first use, so a source constructed during static initialisation still finds it ready.
SourceRegistry& Registry() {
  static SourceRegistry r;
  return r;
}

}  // namespace

SoundSource::SoundSource() {
  registrySlot_ = Registry().sources.size();
  Registry().sources.push_back(this);
}

SoundSource::SoundSource(std::string clipName) : SoundSource() {
  clip = std::move(clipName);
}

SoundSource::~SoundSource() {
  Stop();
  // The last source takes its place: the list has no order, and a frame may
  // end thousands of sources.
  auto& v = Registry().sources;
  // With slots 0, 1, 2 and slot 0 leaving, the source from slot 2 moves to 0 and must learn its
  // new slot, or its own removal would miss. For the last source the move is onto itself.
  if (registrySlot_ < v.size() && v[registrySlot_] == this) {
    v[registrySlot_] = v.back();
    v[registrySlot_]->registrySlot_ = registrySlot_;
    v.pop_back();
  }
}

platform::Platform* SoundSource::ScenePlatform() const {
  if (Object()) return GetScene().GetPlatform();
  Scene* s = Scene::Current();
  return s ? s->GetPlatform() : nullptr;
}

double SoundSource::Now() const {
  return Object() ? GetScene().Clock().realTime : 0.0;
}

float SoundSource::EffectiveVolume() const {
  return mute || !SwitchedOn(kind) ? 0.f : std::clamp(volume, 0.f, 1.f);
}

void SoundSource::SetSwitch(SoundKind k, std::function<bool()> isOn) {
  Registry().switches[static_cast<size_t>(k)] = std::move(isOn);
}

bool SoundSource::SwitchedOn(SoundKind k) {
  const auto& on = Registry().switches[static_cast<size_t>(k)];
  return !on || on();
}

float SoundSource::Length() const {
  const platform::SoundClipData* c = Resources::Get().Clip(clip);
  return c ? c->LengthSeconds() : 0.f;
}

// Remembers the platform so that later calls go to the one that issued the voice. Without a
// platform or clip name no voice starts, but playing_ stays set and IsPlaying falls back on the
// clock.
void SoundSource::StartVoice() {
  startPending_ = false;
  platform_ = ScenePlatform();
  if (!platform_ || clip.empty()) return;
  appliedVolume_ = EffectiveVolume();
  voice_ = platform_->PlayClip(clip, appliedVolume_, loop);
}

void SoundSource::Play() {
  if (Object() && !IsActiveAndEnabled()) {
    Log::Warning("a sound cannot play on the hidden object " + Object()->Name());
    return;
  }
  if (voice_ != 0 && platform_) platform_->StopVoice(voice_);
  voice_ = 0;
  held_ = false;
  playing_ = true;
  paused_ = false;
  endsAt_ = Now() + Length();
  if (Registry().allPaused)
    startPending_ = true;
  else
    StartVoice();
}

void SoundSource::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  // A 3 s clip started at 10 and paused at 11 keeps 2 s; resumed at 20, it ends at 22.
  remaining_ = std::max(0.0, endsAt_ - Now());
  // A voice held by PauseAll is already paused; it stays so.
  if (voice_ != 0 && platform_ && !held_) platform_->PauseVoice(voice_, true);
  // Cleared so that the end of a global hold does not resume a source that was paused by itself.
  held_ = false;
}

void SoundSource::UnPause() {
  if (!paused_) return;
  paused_ = false;
  endsAt_ = Now() + remaining_;
  if (Registry().allPaused) {
    held_ = voice_ != 0;  // stays paused until the hold ends
    return;
  }
  if (startPending_)
    StartVoice();
  else if (voice_ != 0 && platform_)
    platform_->PauseVoice(voice_, false);
}

// Can be called repeatedly, since voice_ is zeroed; hiding, destruction and the destructor all
// come here.
void SoundSource::Stop() {
  if (voice_ != 0 && platform_) platform_->StopVoice(voice_);
  voice_ = 0;
  playing_ = paused_ = held_ = startPending_ = false;
}

bool SoundSource::IsPlaying() const {
  if (!playing_ || paused_) return false;
  if (startPending_ || held_) return true;
  if (voice_ != 0 && platform_) return platform_->VoicePlaying(voice_);
  // Nothing sounds (no platform, or it has no sound): keep time ourselves.
  return loop || Now() < endsAt_;
}

void SoundSource::ApplyVolume() {
  const float v = EffectiveVolume();
  // Spares the platform a call on frames where nothing changed.
  if (v == appliedVolume_) return;
  appliedVolume_ = v;
  if (voice_ != 0 && platform_) platform_->SetVoiceVolume(voice_, v);
}

void SoundSource::SetMute(bool muted) {
  mute = muted;
  ApplyVolume();
}

void SoundSource::SetVolume(float v) {
  volume = v;
  ApplyVolume();
}

// A source paused by its own Pause is left alone both ways, so releasing the hold never wakes it.
void SoundSource::Hold(bool held) {
  if (!playing_ || paused_) return;
  if (held) {
    if (voice_ != 0 && platform_ && !held_) {
      platform_->PauseVoice(voice_, true);
      held_ = true;
    }
    return;
  }
  if (held_) {
    held_ = false;
    if (voice_ != 0 && platform_) platform_->PauseVoice(voice_, false);
  } else if (startPending_) {
    StartVoice();
  }
}

void SoundSource::PauseAll(bool paused) {
  auto& r = Registry();
  // Holds do not nest: two calls with true are ended by a single false.
  if (r.allPaused == paused) return;
  r.allPaused = paused;
  // Copy: a platform call must not see the list change under it.
  const std::vector<SoundSource*> all = r.sources;
  for (SoundSource* s : all) s->Hold(paused);
}

bool SoundSource::AllPaused() {
  return Registry().allPaused;
}

void SoundSource::OnFrame() {
  ApplyVolume();
}

void SoundSource::OnHidden() {
  Stop();
}

void SoundSource::OnDestroyed() {
  Stop();
}

}  // namespace engine
