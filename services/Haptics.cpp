/*
 * Turns haptic requests into calls on one current device, which may be the platform's vibrator or
 * one set by the caller. With no device set, requests do nothing.
 */
#include "services/Haptics.h"

#include <algorithm>

#include "engine/Scene.h"
#include "platform/Platform.h"

namespace {

HapticsDevice* device = nullptr;

// The machine's vibrator, reached through the scene that runs; no scene, no
// vibration.
class PlatformVibrator : public HapticsDevice {
 public:
  void OneShot(int64_t milliseconds, int amplitude) override {
    if (platform::Platform* p = Machine()) p->VibrateAt(milliseconds, amplitude);
  }
  void Pattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) override {
    if (platform::Platform* p = Machine()) p->VibratePattern(timings, amplitudes);
  }

 private:
  static platform::Platform* Machine() {
    // Looked up for each call, so no platform pointer is kept beyond its scene.
    engine::Scene* scene = engine::Scene::Current();
    return scene ? scene->GetPlatform() : nullptr;
  }
};

}  // namespace

// Keeps the bare pointer without owning it: the device must outlive its use here, and null turns
// vibration off.
void Haptics::SetDevice(HapticsDevice* d) { device = d; }

void Haptics::UsePlatformVibrator() {
  static PlatformVibrator vibrator;
  device = &vibrator;
}

HapticsDevice* Haptics::Device() { return device; }

void Haptics::Pulse(HapticStrength strength, int amplitude) {
  if (!device) return;
  // The enum's numeric value is the length in milliseconds. An amplitude of 0 becomes 1 and 300
  // becomes 255.
  device->OneShot(static_cast<int64_t>(strength), std::clamp(amplitude, 1, 255));
}

void Haptics::Waveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) {
  if (timings.empty() || !device) return;
  // Amplitudes pair with timings one to one; 3 timings with 2 amplitudes go out with an empty list
  // instead.
  device->Pattern(timings, amplitudes.size() == timings.size() ? amplitudes : std::vector<int>{});
}

void Haptics::Confetti() {
  Waveform({kConfettiTimings.begin(), kConfettiTimings.end()}, {kConfettiAmplitudes.begin(), kConfettiAmplitudes.end()});
}
