// Vibration patterns for the board's praise words and celebrations, played
// through the device's vibrator. The game plays them on the machine's own
// (`UsePlatformVibrator`): the browser vibrates, the desktop, which has none,
// logs each one, the headless backend keeps them for the tests. The praise
// patterns are deliberately empty: only the confetti pattern buzzes.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// Lengths of a single pulse, in milliseconds.
enum class HapticStrength { Light = 20, Medium = 40, Heavy = 80 };

// A device that vibrates. The game only ever calls it with checked values.
class HapticsDevice {
 public:
  virtual ~HapticsDevice() = default;
  // One vibration of `milliseconds` at `amplitude` (1 to 255); a device
  // without amplitude control vibrates at its only strength.
  virtual void OneShot(int64_t milliseconds, int amplitude) = 0;
  // A pattern played once: `timings` in milliseconds, alternately off and
  // on, never empty; `amplitudes` (0 to 255) pair by pair with the timings,
  // or empty when the caller gave none. A device without amplitude control
  // plays the timings as an off/on pattern.
  virtual void Pattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) = 0;
};

class Haptics {
 public:
  // The device the patterns go to; null (the default) plays nothing.
  static void SetDevice(HapticsDevice* device);
  static HapticsDevice* Device();
  // Plays on the platform of the scene being run, found at each call.
  static void UsePlatformVibrator();

  // One vibration of `strength` at `amplitude`, kept within 1 to 255.
  static void Pulse(HapticStrength strength, int amplitude);
  // A vibration pattern. Empty timings play nothing and never reach the
  // device; amplitudes of another length than the timings are left out.
  static void Waveform(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes = {});

  // The milestone celebration: six steps of rising strength.
  static void Confetti();
  static void Great() {}
  static void Crown() {}
  static void Awesome() { Waveform({}); }
  static void Amazing() { Waveform({}); }
  static void OhWow() { Waveform({}); }

  static constexpr std::array<int64_t, 6> kConfettiTimings = {0, 45, 40, 60, 40, 90};
  static constexpr std::array<int, 6> kConfettiAmplitudes = {20, 30, 40, 45, 50, 60};
};
