// The daily reward's rule about today, which the home menu's hint shares
// with the daily screen, and the run of days with a claim.
#include <gtest/gtest.h>

#include "app/store/PrefKeys.h"
#include "economy/DailyClaim.h"
#include "engine/PreferenceStore.h"

namespace {

TEST(DailyClaim, TodaysRewardIsToClaimUnlessAClaimStandsOnTodaysDate) {
  const engine::CivilTime today{2026, 3, 10, 9, 30, 0};
  struct Case {
    int claimed;
    const char* lastClaimDate;
    bool canClaim;
  } cases[] = {
      {0, "", true},                      // never claimed
      {0, "2026-03-10 08:00:00", true},   // the day unlocked this morning, not yet claimed
      {1, "2026-03-10 00:00:01", false},  // claimed just after midnight
      {1, "2026-03-10 23:59:59", false},  // a stamp later today (another zone) still stands
      {1, "2026-03-09 23:59:59", true},   // claimed yesterday, a second before midnight
      {1, "2026-02-10 12:00:00", true},   // a month ago
      {1, "2026-03-11 08:00:00", false},  // the clock went back: the claim stands
      {1, "", false},                     // a claim without a stamp stands (the daily screen stamps it)
      {1, "yesterday", false},            // nor does an unreadable one unlock a claim
      {1, "2026-02-30 10:00:00", false},  // not a date
      {2, "2026-03-10 08:00:00", true},   // only 1 means claimed
  };
  for (const Case& c : cases)
    EXPECT_EQ(DailyClaim::CanClaimToday(c.claimed, c.lastClaimDate, today), c.canClaim)
        << c.claimed << " " << c.lastClaimDate;
}

TEST(DailyClaim, DaysCountCalendarDatesNotHours) {
  const engine::CivilTime today{2027, 1, 1, 0, 0, 5};
  EXPECT_EQ(DailyClaim::DaysSince("2026-12-31 23:59:59", today), 1);
  EXPECT_EQ(DailyClaim::DaysSince("2026-12-01 00:00:00", today), 31);
  EXPECT_EQ(DailyClaim::DaysSince("2027-01-03 10:00:00", today), -2);
  EXPECT_FALSE(DailyClaim::DaysSince("2026-12-31", today));
}

// The come-back countdown runs to the midnight that ends the claim's date,
// however far the clock went back since.
TEST(DailyClaim, TheNextClaimOpensAtTheMidnightAfterTheClaimsDate) {
  struct Case {
    const char* stamp;
    engine::CivilTime now;
    int64_t left;
  } cases[] = {
      {"2026-03-10 10:00:03", {2026, 3, 10, 10, 0, 3}, 13 * 3600 + 59 * 60 + 57},
      {"2026-03-10 10:00:03", {2026, 3, 10, 23, 59, 59}, 1},
      {"2026-03-10 10:00:03", {2026, 3, 11, 0, 0, 0}, 0},
      {"2026-03-10 10:00:03", {2026, 3, 12, 8, 0, 0}, 0},
      // Set back two days: not 13:59:57 on each of them, but 61:59:57.
      {"2026-03-10 10:00:03", {2026, 3, 8, 10, 0, 3}, 61 * 3600 + 59 * 60 + 57},
      {"2026-12-31 22:00:00", {2026, 12, 31, 22, 0, 0}, 7200},
      {"", {2026, 3, 10, 10, 0, 0}, 0},
      {"soon", {2026, 3, 10, 10, 0, 0}, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DailyClaim::SecondsUntilNextDay(c.stamp, c.now), c.left) << c.stamp << " at " << c.now.day << " "
                                                                       << c.now.hour;
}

// The run of consecutive days with a claim: a claim the calendar day after
// the last one's goes on with it, one on the same day changes nothing, any
// other starts a run of one; the best run stays.
TEST(DailyClaim, ConsecutiveClaimsMakeARunAndTheBestRunStays) {
  engine::Prefs().Reset();
  struct Step {
    const char* stamp;
    int run, best;
  } steps[] = {
      {"2026-02-27 09:00:00", 1, 1},
      {"2026-02-28 23:59:59", 2, 2},
      {"2026-03-01 00:00:01", 3, 3},  // over the month's end
      {"2026-03-01 18:00:00", 3, 3},  // the same day again
      {"2026-03-03 08:00:00", 1, 3},  // a day missed
      {"2026-03-04 08:00:00", 2, 3},
      {"not a stamp", 2, 3},
      {"2026-03-02 08:00:00", 1, 3},  // the clock went back
      {"2026-12-31 10:00:00", 1, 3},
      {"2027-01-01 10:00:00", 2, 3},  // over the year's end
  };
  for (const Step& s : steps) {
    DailyClaim::CountInStreak(s.stamp);
    EXPECT_EQ(engine::Prefs().GetInt(PrefKeys::ClaimStreak, 0), s.run) << s.stamp;
    EXPECT_EQ(engine::Prefs().GetInt(PrefKeys::BestClaimStreak, 0), s.best) << s.stamp;
  }
  engine::Prefs().Reset();
}

}  // namespace
