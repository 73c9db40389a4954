#include "services/Haptics.h"

#include <algorithm>

namespace {
HapticsDevice* device = nullptr;
}  // namespace

void Haptics::SetDevice(HapticsDevice* d) { device = d; }

HapticsDevice* Haptics::Device() { return device; }

void Haptics::Pulse(HapticStrength strength, int amplitude) {
  if (!device) return;
  device->OneShot(static_cast<int64_t>(strength), std::clamp(amplitude, 1, 255));
}

void Haptics::Waveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) {
  if (timings.empty() || !device) return;
  device->Pattern(timings, amplitudes.size() == timings.size() ? amplitudes : std::vector<int>{});
}

void Haptics::Confetti() {
  Waveform({kConfettiTimings.begin(), kConfettiTimings.end()}, {kConfettiAmplitudes.begin(), kConfettiAmplitudes.end()});
}
