// The calendar clock every part of the game reads: seconds since 1970 in UTC
// for the ad gate, today's local date for the seasonal themes, whole UTC days
// for the daily hint.
//
// It reads the machine through the current scene's platform. Tests and
// automation scripts can set it to any moment; from there it moves on with
// the scene's real time, so a headless run stays exactly repeatable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {
class Platform;
}

namespace engine {

// A date of the proleptic Gregorian calendar and a time of day.
struct CivilTime {
  int year = 1970, month = 1, day = 1;
  int hour = 0, minute = 0, second = 0;
  bool operator==(const CivilTime&) const = default;
};

class WallClock {
 public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;

  // Now, in 100-nanosecond ticks since 0001-01-01 00:00:00.
  static int64_t UtcTicks();
  static int64_t LocalTicks();
  // Whole seconds since 1970-01-01 00:00:00 UTC.
  static int64_t UnixSeconds();
  static CivilTime UtcNow();
  static CivilTime LocalNow();
  // Whole days from midnight UTC of the given date to now (negative before it).
  static int64_t UtcDaysSince(int year, int month, int day);

  // From now on the clock shows this moment, with local time `utcOffsetSeconds`
  // ahead of UTC, and moves on with the scene's real time. With `atRealTime`
  // the moment is shown when the scene's real time reaches it (a run's
  // script sets the moment of its first frame); by default, now.
  static void SetUtc(int64_t utcTicks, int utcOffsetSeconds = 0, std::optional<double> atRealTime = std::nullopt);
  static void SetLocal(const CivilTime& local, int utcOffsetSeconds = 0);
  // Moves the clock `seconds` on from now (back when negative), keeping the
  // zone; from there it moves on with the scene's real time. A clock that
  // was reading the machine is set from that reading.
  static void Advance(int64_t seconds);
  // Seconds local time is ahead of UTC now.
  static int UtcOffsetSeconds();
  // Back to the machine's clock.
  static void Clear();
  static bool IsSet();

  // ---- calendar arithmetic
  static int64_t TicksFromCivil(const CivilTime& t);
  static CivilTime CivilFromTicks(int64_t ticks);
  // A real date and time of day, "YYYY-MM-DD HH:MM:SS"; nullopt otherwise.
  static std::optional<CivilTime> ParseCivil(const std::string& date, const std::string& time);
  // "YYYY-MM-DD HH:MM:SS".
  static std::string Format(const CivilTime& t);
  // Now as ISO 8601 local time with its offset: "2026-01-03T12:00:00+01:00".
  static std::string Iso8601Now();
};

}  // namespace engine
