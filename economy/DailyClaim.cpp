/*
 * Turns claim stamps into calendar answers: days passed, time left, whether a claim is open, and
 * the run of days. Each goes through ParseStamp, so unreadable text gets its own result instead of
 * a wrong date. CountInStreak alone writes to the store.
 */
#include "economy/DailyClaim.h"

#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"

namespace DailyClaim {

std::optional<engine::CivilTime> ParseStamp(const std::string& stamp) {
  const size_t space = stamp.find(' ');
  if (space == std::string::npos) return std::nullopt;
  return engine::WallClock::ParseCivil(stamp.substr(0, space), stamp.substr(space + 1));
}

std::optional<int64_t> DaysSince(const std::string& stamp, const engine::CivilTime& today) {
  const std::optional<engine::CivilTime> then = ParseStamp(stamp);
  if (!then) return std::nullopt;
  constexpr int64_t kTicksPerDay = 86400 * engine::WallClock::kTicksPerSecond;
  // Both sides are cut to midnight, so 23:59 to 00:01 the next day counts as 1 although two
  // minutes passed.
  const engine::CivilTime thenDate{then->year, then->month, then->day};
  const engine::CivilTime todayDate{today.year, today.month, today.day};
  return (engine::WallClock::TicksFromCivil(todayDate) - engine::WallClock::TicksFromCivil(thenDate)) / kTicksPerDay;
}

int64_t SecondsUntilNextDay(const std::string& stamp, const engine::CivilTime& now) {
  const std::optional<engine::CivilTime> then = ParseStamp(stamp);
  if (!then) return 0;
  constexpr int64_t kDay = 86400 * engine::WallClock::kTicksPerSecond;
  const int64_t opens = engine::WallClock::TicksFromCivil({then->year, then->month, then->day}) + kDay;
  // Stamped 22:00 and asked at 23:30 the same date, half an hour is left: 1800 seconds.
  const int64_t left = opens - engine::WallClock::TicksFromCivil(now);
  return left > 0 ? left / engine::WallClock::kTicksPerSecond : 0;
}

bool CanClaimToday(int hasClaimedToday, const std::string& lastClaimDate, const engine::CivilTime& today) {
  if (hasClaimedToday != 1) return true;
  const std::optional<int64_t> days = DaysSince(lastClaimDate, today);
  // No readable stamp, the same date or a clock set back all keep the claim standing.
  return days && *days >= 1;
}

bool CanClaimToday() {
  const auto& prefs = engine::Prefs();
  return CanClaimToday(prefs.GetInt(PrefKeys::HasClaimedToday, 0), prefs.GetString(PrefKeys::LastClaimDate, ""),
                       engine::WallClock::LocalNow());
}

void CountInStreak(const std::string& stamp) {
  const std::optional<engine::CivilTime> then = ParseStamp(stamp);
  if (!then) return;
  constexpr int64_t kTicksPerDay = 86400 * engine::WallClock::kTicksPerSecond;
  const int64_t day = engine::WallClock::TicksFromCivil({then->year, then->month, then->day}) / kTicksPerDay;
  auto& prefs = engine::Prefs();
  const bool counted = prefs.HasKey(PrefKeys::ClaimStreakDay);
  const int64_t last = prefs.GetInt(PrefKeys::ClaimStreakDay, 0);
  if (counted && last == day) return;
  // With day 100 stored, a claim on 101 adds one to the run, while 103 or 99 starts again at 1.
  // The key's presence is tested because an absent key also reads as 0.
  const int streak = counted && last + 1 == day ? IntKey::Add(prefs.GetInt(PrefKeys::ClaimStreak, 0), 1) : 1;
  prefs.SetInt(PrefKeys::ClaimStreakDay, IntKey::Saturate(day));
  prefs.SetInt(PrefKeys::ClaimStreak, streak);
  if (streak > prefs.GetInt(PrefKeys::BestClaimStreak, 0)) prefs.SetInt(PrefKeys::BestClaimStreak, streak);
}

}  // namespace DailyClaim
