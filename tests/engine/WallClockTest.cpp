// The wall clock: calendar arithmetic, the machine's clock with its zone, and
// a set moment that moves on with the frames.
#include <gtest/gtest.h>

#include <string>

#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "tests/engine/EngineTestUtil.h"

using engine::CivilTime;
using engine::WallClock;

namespace {

constexpr int64_t kSecond = WallClock::kTicksPerSecond;

// A machine whose local clock runs `offsetSeconds` ahead of UTC.
class ZonedPlatform : public enginetest::FakePlatform {
 public:
  int64_t utcTicks = 0;
  int offsetSeconds = 0;
  int64_t UtcClockTicks() const override { return utcTicks; }
  int64_t LocalClockTicks() const override { return utcTicks + offsetSeconds * kSecond; }
};

class WallClockTest : public ::testing::Test {
 protected:
  void TearDown() override { WallClock::Clear(); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) scene.Tick(1.0 / 60, {});
  }
  ZonedPlatform machine;
  engine::Scene scene{&machine};
};

TEST(WallClockCalendar, TicksAndDatesAgree) {
  struct Case {
    CivilTime t;
    int64_t ticks;  // as .NET's DateTime(...).Ticks gives them
  };
  const Case cases[] = {
      {{1, 1, 1, 0, 0, 0}, 0},
      {{1970, 1, 1, 0, 0, 0}, 621'355'968'000'000'000},
      {{2000, 2, 29, 12, 30, 0}, 630'874'242'000'000'000},
      {{2026, 1, 1, 0, 0, 0}, 639'028'224'000'000'000},
      {{2024, 12, 31, 23, 59, 59}, 638'712'863'990'000'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(WallClock::Format(c.t));
    EXPECT_EQ(WallClock::TicksFromCivil(c.t), c.ticks);
    EXPECT_EQ(WallClock::CivilFromTicks(c.ticks), c.t);
    // A tick before the second still belongs to the second before.
    if (c.ticks > 0) {
      EXPECT_EQ(WallClock::CivilFromTicks(c.ticks - 1).second, (c.t.second + 59) % 60);
    }
  }
}

TEST(WallClockCalendar, ParsesOnlyRealMoments) {
  struct Case {
    const char *date, *time;
    bool ok;
  };
  const Case cases[] = {
      {"2026-12-24", "10:00:00", true},  {"2024-02-29", "23:59:59", true},  {"2025-02-29", "00:00:00", false},
      {"2026-13-01", "00:00:00", false}, {"2026-04-31", "00:00:00", false}, {"2026-12-24", "24:00:00", false},
      {"2026-12-24", "10:60:00", false}, {"2026-12-24", "10:00", false},    {"26-12-24", "10:00:00", false},
      {" 202-12-24", "10:00:00", false}, {"2026-12-24", "+1:00:00", false}, {"0000-01-01", "00:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " " + c.time);
    const auto t = WallClock::ParseCivil(c.date, c.time);
    EXPECT_EQ(t.has_value(), c.ok);
    if (t) {
      EXPECT_EQ(WallClock::Format(*t), std::string(c.date) + " " + c.time);
    }
  }
}

TEST_F(WallClockTest, ReadsTheMachineWithItsZone) {
  // 2026-12-24 00:30 local, an hour ahead of UTC: still the 23rd in UTC.
  machine.offsetSeconds = 3600;
  machine.utcTicks = WallClock::TicksFromCivil({2026, 12, 23, 23, 30, 15});
  EXPECT_EQ(WallClock::LocalNow(), (CivilTime{2026, 12, 24, 0, 30, 15}));
  EXPECT_EQ(WallClock::UtcNow(), (CivilTime{2026, 12, 23, 23, 30, 15}));
  EXPECT_EQ(WallClock::UnixSeconds(),
            (WallClock::TicksFromCivil({2026, 12, 23, 23, 30, 15}) - WallClock::TicksFromCivil({1970, 1, 1, 0, 0, 0})) /
                kSecond);
  // The daily count follows UTC, not the local date.
  EXPECT_EQ(WallClock::UtcDaysSince(2026, 12, 23), 0);
  EXPECT_EQ(WallClock::UtcDaysSince(2026, 12, 24), -1);
  EXPECT_EQ(WallClock::UtcDaysSince(2024, 1, 1), 1087);
}

TEST_F(WallClockTest, ASetMomentMovesOnWithTheFramesUntilCleared) {
  machine.utcTicks = WallClock::TicksFromCivil({2022, 6, 1, 12, 0, 0});
  Frames(30);  // half a second of frames before the moment is set
  WallClock::SetLocal({2026, 12, 31, 23, 59, 58}, -5 * 3600);
  EXPECT_TRUE(WallClock::IsSet());
  EXPECT_EQ(WallClock::LocalNow(), (CivilTime{2026, 12, 31, 23, 59, 58}));
  EXPECT_EQ(WallClock::UtcNow(), (CivilTime{2027, 1, 1, 4, 59, 58}));
  const int64_t unixStart = WallClock::UnixSeconds();

  Frames(119);  // one frame short of two seconds: still the old year locally
  EXPECT_EQ(WallClock::LocalNow(), (CivilTime{2026, 12, 31, 23, 59, 59}));
  EXPECT_EQ(WallClock::UnixSeconds(), unixStart + 1);
  Frames(1);
  EXPECT_EQ(WallClock::LocalNow(), (CivilTime{2027, 1, 1, 0, 0, 0}));
  EXPECT_EQ(WallClock::UnixSeconds(), unixStart + 2);
  // Many frames of 1/60 s add up without drifting off the whole seconds.
  Frames(60 * 600);
  EXPECT_EQ(WallClock::UnixSeconds(), unixStart + 602);

  WallClock::Clear();
  EXPECT_FALSE(WallClock::IsSet());
  EXPECT_EQ(WallClock::UtcNow(), (CivilTime{2022, 6, 1, 12, 0, 0}));
}

TEST_F(WallClockTest, MovedOnKeepsTheZoneAndTheRunningClock) {
  // From the machine's reading, in a zone behind UTC.
  machine.offsetSeconds = -(3 * 3600 + 30 * 60);
  machine.utcTicks = WallClock::TicksFromCivil({2026, 3, 10, 2, 0, 0});
  EXPECT_EQ(WallClock::Iso8601Now(), "2026-03-09T22:30:00-03:30");
  WallClock::Advance(2 * 86400);
  EXPECT_EQ(WallClock::LocalNow(), (CivilTime{2026, 3, 11, 22, 30, 0}));
  EXPECT_EQ(WallClock::UtcOffsetSeconds(), -(3 * 3600 + 30 * 60));
  Frames(60);
  EXPECT_EQ(WallClock::Iso8601Now(), "2026-03-11T22:30:01-03:30") << "moves on with the frames from there";
  // From a set moment, ahead of UTC.
  WallClock::SetLocal({2026, 12, 31, 23, 0, 0}, 3600);
  WallClock::Advance(3600);
  EXPECT_EQ(WallClock::Iso8601Now(), "2027-01-01T00:00:00+01:00");
  EXPECT_EQ(WallClock::UtcNow(), (CivilTime{2026, 12, 31, 23, 0, 0}));
}

}  // namespace
