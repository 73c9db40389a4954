/*
 * Turns one reading of the present moment, UTC ticks plus a local offset, into the dates, day
 * counts and texts that callers ask for. Read() picks the source: a moment set by hand comes
 * first, then the current scene's platform, then the scene's real time counted from 1970. SetUtc,
 * SetLocal and Advance all write the same static moment, which overrides the machine until Clear.
 * Dates and ticks convert through day numbers, with floored division so that moments before an
 * epoch fall on the right day.
 */
#include "engine/WallClock.h"

#include <cmath>
#include <cstdio>

#include "engine/Scene.h"
#include "platform/Platform.h"

namespace engine {

namespace {

constexpr int64_t kTicksPerDay = 86400 * WallClock::kTicksPerSecond;
constexpr int64_t kDaysFromYearOneTo1970 = 719162;
constexpr int64_t kUnixEpochTicks = kDaysFromYearOneTo1970 * kTicksPerDay;

// C++ division truncates towards zero; this rounds down, so one second before midnight of day 0 is
// day -1: FloorDiv(-1, 86400) is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) {
  const int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// Days from 1970-01-01 to a civil date and back (H. Hinnant's algorithms).
int64_t DaysFromCivil(int64_t y, int m, int d) {
  // Years are counted from March, which puts the leap day last; January and February belong to the
  // year before.
  y -= m <= 2 ? 1 : 0;
  const int64_t era = FloorDiv(y, 400);
  const int64_t yoe = y - era * 400;
  // Day of the March-based year: 1 March gives 0, 1 January 306, 29 February 365.
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

void CivilFromDays(int64_t z, int& y, int& m, int& d) {
  z += 719468;
  const int64_t era = FloorDiv(z, 146097);
  const int64_t doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096, this is
  // 145999 / 365 = 399; undivided by corrections it would give 400.
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  // mp 0 is March, so 10 and 11 are January and February, which the next line moves into the
  // following civil year.
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  y = static_cast<int>(yoe + era * 400 + (m <= 2 ? 1 : 0));
}

int DaysInMonth(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
  return m == 2 && leap ? 29 : kDays[m - 1];
}

struct SetMoment {
  bool set = false;
  int64_t utcTicks = 0;
  int offsetSeconds = 0;
  double realTime = 0;  // the scene's real time when it was set
};

SetMoment& Moment() {
  static SetMoment m;
  return m;
}

double SceneRealTime() {
  const Scene* s = Scene::Current();
  // Without a scene the real time stays 0, so a set clock stands still.
  return s ? s->Clock().realTime : 0;
}

int64_t TicksOf(double seconds) {
  return std::llround(seconds * static_cast<double>(WallClock::kTicksPerSecond));
}

struct Reading {
  int64_t utc = 0;
  int64_t offset = 0;  // local minus UTC, in ticks
};

Reading Read() {
  const SetMoment& m = Moment();
  // The difference is negative while the scene has not yet reached m.realTime, and the clock then
  // shows a moment before the set one.
  if (m.set) return {m.utcTicks + TicksOf(SceneRealTime() - m.realTime), m.offsetSeconds * WallClock::kTicksPerSecond};
  const Scene* s = Scene::Current();
  if (platform::Platform* p = s ? s->GetPlatform() : nullptr) {
    const int64_t utc = p->UtcClockTicks();
    // The two readings may straddle a tick; a zone is a whole number of seconds.
    const double offsetSeconds = static_cast<double>(p->LocalClockTicks() - utc) / WallClock::kTicksPerSecond;
    return {utc, std::llround(offsetSeconds) * WallClock::kTicksPerSecond};
  }
  // A scene without a machine (unit tests): 1970 UTC at its start.
  return {kUnixEpochTicks + TicksOf(SceneRealTime()), 0};
}

}  // namespace

int64_t WallClock::UtcTicks() {
  return Read().utc;
}

int64_t WallClock::LocalTicks() {
  // One reading supplies both parts, so the offset belongs to the same instant as the UTC time.
  const Reading r = Read();
  return r.utc + r.offset;
}

int64_t WallClock::UnixSeconds() {
  return FloorDiv(UtcTicks() - kUnixEpochTicks, kTicksPerSecond);
}

CivilTime WallClock::UtcNow() {
  return CivilFromTicks(UtcTicks());
}

CivilTime WallClock::LocalNow() {
  return CivilFromTicks(LocalTicks());
}

int64_t WallClock::UtcDaysSince(int year, int month, int day) {
  return FloorDiv(UtcTicks() - TicksFromCivil({year, month, day, 0, 0, 0}), kTicksPerDay);
}

void WallClock::SetUtc(int64_t utcTicks, int utcOffsetSeconds, std::optional<double> atRealTime) {
  Moment() = {true, utcTicks, utcOffsetSeconds, atRealTime.value_or(SceneRealTime())};
}

void WallClock::SetLocal(const CivilTime& local, int utcOffsetSeconds) {
  // Local 12:00 with an offset of 3600 is stored as 11:00 UTC.
  SetUtc(TicksFromCivil(local) - utcOffsetSeconds * kTicksPerSecond, utcOffsetSeconds);
}

void WallClock::Advance(int64_t seconds) {
  const Reading r = Read();
  SetUtc(r.utc + seconds * kTicksPerSecond, static_cast<int>(r.offset / kTicksPerSecond));
}

int WallClock::UtcOffsetSeconds() {
  return static_cast<int>(Read().offset / kTicksPerSecond);
}

void WallClock::Clear() {
  Moment() = {};
}

bool WallClock::IsSet() {
  return Moment().set;
}

int64_t WallClock::TicksFromCivil(const CivilTime& t) {
  const int64_t days = DaysFromCivil(t.year, t.month, t.day) + kDaysFromYearOneTo1970;
  return days * kTicksPerDay + (t.hour * 3600LL + t.minute * 60LL + t.second) * kTicksPerSecond;
}

CivilTime WallClock::CivilFromTicks(int64_t ticks) {
  const int64_t days = FloorDiv(ticks, kTicksPerDay);
  // Never negative, because days was rounded down; the fraction of a second is dropped.
  const int64_t secondOfDay = (ticks - days * kTicksPerDay) / kTicksPerSecond;
  CivilTime t;
  CivilFromDays(days - kDaysFromYearOneTo1970, t.year, t.month, t.day);
  t.hour = static_cast<int>(secondOfDay / 3600);
  t.minute = static_cast<int>(secondOfDay / 60 % 60);
  t.second = static_cast<int>(secondOfDay % 60);
  return t;
}

std::optional<CivilTime> WallClock::ParseCivil(const std::string& date, const std::string& time) {
  // Fixed-width fields of digits between the separators, nothing else.
  auto field = [](const std::string& s, size_t at, size_t width, int& out) {
    out = 0;
    for (size_t i = at; i < at + width; ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
      out = out * 10 + (s[i] - '0');
    }
    return true;
  };
  CivilTime t;
  // The length is tested first, so the separators and the digits that field reads are within the
  // string.
  if (date.size() != 10 || date[4] != '-' || date[7] != '-' || !field(date, 0, 4, t.year) ||
      !field(date, 5, 2, t.month) || !field(date, 8, 2, t.day))
    return std::nullopt;
  if (time.size() != 8 || time[2] != ':' || time[5] != ':' || !field(time, 0, 2, t.hour) ||
      !field(time, 3, 2, t.minute) || !field(time, 6, 2, t.second))
    return std::nullopt;
  // The month's range must be tested before DaysInMonth, which indexes its table with m - 1.
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > DaysInMonth(t.year, t.month) || t.hour > 23 ||
      t.minute > 59 || t.second > 59)
    return std::nullopt;
  return t;
}

std::string WallClock::Format(const CivilTime& t) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return text;
}

std::string WallClock::Iso8601Now() {
  const Reading r = Read();
  const CivilTime t = CivilFromTicks(r.utc + r.offset);
  const int64_t offsetMinutes = r.offset / kTicksPerSecond / 60;
  // The sign is printed separately, so hours and minutes come from the absolute value: -5400
  // seconds is -90 minutes and prints as "-01:30".
  const int64_t a = offsetMinutes < 0 ? -offsetMinutes : offsetMinutes;
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", t.year, t.month, t.day, t.hour, t.minute,
                t.second, offsetMinutes < 0 ? '-' : '+', static_cast<int>(a / 60), static_cast<int>(a % 60));
  return text;
}

}  // namespace engine
