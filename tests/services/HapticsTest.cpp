// The vibration patterns reach the device with checked values, and the
// silent ones never reach it.
#include "services/Haptics.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks what the vibration calls hand to a device, using one that records each call instead of
// vibrating. The fixture installs its own recorder before each test and takes it out afterwards,
// because the device is shared by all static Haptics calls. The tests then compare the recorded
// kind, timings and amplitudes.
class RecordingDevice : public HapticsDevice {
 public:
  struct Call {
    std::string kind;
    std::vector<int64_t> timings;
    std::vector<int> amplitudes;
  };
  std::vector<Call> calls;
  // A pulse is stored as one-element lists, so both kinds of call fit the same record.
  void OneShot(int64_t milliseconds, int amplitude) override { calls.push_back({"one-shot", {milliseconds}, {amplitude}}); }
  void Pattern(const std::vector<int64_t>& timings, const std::vector<int>& amplitudes) override {
    calls.push_back({"pattern", timings, amplitudes});
  }
};

class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override { Haptics::SetDevice(&device); }
  // The recorder is a member of the fixture, so the shared pointer must be cleared before the
  // fixture is destroyed.
  void TearDown() override { Haptics::SetDevice(nullptr); }
  RecordingDevice device;
};

TEST_F(HapticsTest, PulsesLastTheirStrengthAtAnAmplitudeKeptInRange) {
  // Strength alone sets the length, and the amplitude is held within 1 to 255: 300 becomes 255,
  // while 0 and -40 both become 1.
  struct Case {
    HapticStrength strength;
    int amplitude;
    int64_t wantMs;
    int wantAmplitude;
  } cases[] = {{HapticStrength::Heavy, 300, 80, 255},
               {HapticStrength::Light, 0, 20, 1},
               {HapticStrength::Medium, -40, 40, 1},
               {HapticStrength::Medium, 128, 40, 128}};
  for (const Case& c : cases) {
    // Without this, `calls[0]` would still be the first case's pulse.
    device.calls.clear();
    Haptics::Pulse(c.strength, c.amplitude);
    ASSERT_EQ(device.calls.size(), 1u);
    EXPECT_EQ(device.calls[0].kind, "one-shot");
    EXPECT_EQ(device.calls[0].timings, std::vector<int64_t>{c.wantMs});
    EXPECT_EQ(device.calls[0].amplitudes, std::vector<int>{c.wantAmplitude});
  }
}

TEST_F(HapticsTest, TheConfettiPatternRisesInSixSteps) {
  Haptics::Confetti();
  ASSERT_EQ(device.calls.size(), 1u);
  EXPECT_EQ(device.calls[0].kind, "pattern");
  EXPECT_EQ(device.calls[0].timings, (std::vector<int64_t>{0, 45, 40, 60, 40, 90}));
  EXPECT_EQ(device.calls[0].amplitudes, (std::vector<int>{20, 30, 40, 45, 50, 60}));
}

TEST_F(HapticsTest, EmptyPatternsNeverReachTheDeviceAndOddAmplitudesAreLeftOut) {
  Haptics::Great();
  Haptics::Crown();
  Haptics::Awesome();
  Haptics::Amazing();
  Haptics::OhWow();
  // Amplitudes alone make no pattern: with no timings the call stops before the device.
  Haptics::Waveform({}, {10, 20});
  EXPECT_TRUE(device.calls.empty());

  // A count mismatch costs only the amplitudes; the three timings still arrive.
  Haptics::Waveform({0, 30, 20}, {50, 60});  // two amplitudes for three timings
  ASSERT_EQ(device.calls.size(), 1u);
  EXPECT_EQ(device.calls[0].timings, (std::vector<int64_t>{0, 30, 20}));
  EXPECT_TRUE(device.calls[0].amplitudes.empty());
}

}  // namespace
