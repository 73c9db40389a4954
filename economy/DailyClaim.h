// The daily reward's one rule about today: whether a claim stands on today's
// local date. The home menu's hint and the daily screen both ask it, so the
// hint shows exactly when the daily screen would let the player claim.
//
// A claim sets "HasClaimedToday" to 1 and stamps "LastClaimDate" with the
// local time ("yyyy-MM-dd HH:mm:ss"); the first later calendar day unlocks
// the next claim. A stamp that does not read as a date counts as absent.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/WallClock.h"

namespace DailyClaim {

// The calendar date and time of a "LastClaimDate" stamp; nullopt when the
// text is not one.
std::optional<engine::CivilTime> ParseStamp(const std::string& stamp);
// Whole calendar days from the date of `stamp` to the date of `today` (time
// of day ignored; negative when the clock went back); nullopt without a
// readable stamp.
std::optional<int64_t> DaysSince(const std::string& stamp, const engine::CivilTime& today);
// Seconds from `now` until the next claim after the one stamped `stamp`
// opens: the local midnight that ends the stamp's date. Days ahead when the
// clock was set back since; 0 when it has come, or without a readable stamp.
int64_t SecondsUntilNextDay(const std::string& stamp, const engine::CivilTime& now);
// Whether today's reward is still to claim: no claim stands on today's date.
// A claim without a readable stamp stands (the daily screen stamps it now).
bool CanClaimToday(int hasClaimedToday, const std::string& lastClaimDate, const engine::CivilTime& today);
// The same from the stored keys and the wall clock's local date.
bool CanClaimToday();
// A claim stamped `stamp` counts in the run of consecutive days with a
// claim ("ClaimStreak", its best "BestClaimStreak"): a claim the calendar
// day after the last one's goes on with the run, one on the same day
// changes nothing, any other starts a new run of one. Not flushed.
void CountInStreak(const std::string& stamp);

}  // namespace DailyClaim
