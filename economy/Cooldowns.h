// Cooldown deadlines kept in the store: whole seconds since 1970 on the wall
// clock, written as decimal text (a 32-bit float would round a deadline of
// today to about two minutes), so a cooldown carries over a restart.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace Cooldowns {

// Now on the wall clock, seconds since 1970 (UTC).
int64_t Now();
// The deadline stored under `key`; nullopt when there is none or its text
// is not a number.
std::optional<int64_t> Deadline(const std::string& key);
// Stores now + `seconds` under `key` (not flushed) and returns it.
int64_t Start(const std::string& key, int64_t seconds);
// Seconds until the deadline under `key`: 0 when there is none or it has
// passed. A deadline further ahead than `longest` (the clock was set back
// since it was stored) is stored again as `longest` from now (not flushed),
// so the cooldown lasts its own length once more and then runs out.
int64_t Remaining(const std::string& key, int64_t longest);

}  // namespace Cooldowns
