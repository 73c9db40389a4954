// Numbers, month names and language names as the selected locale writes
// them, from the platform's culture library (ICU on the desktop, the
// browser's own elsewhere).
#pragma once

#include <cstdint>
#include <string>

#include "engine/WallClock.h"

namespace language {

// Every digit, grouped the locale's way: 12,345 / 12.345 / 12 345.
std::string Grouped(int64_t value);
// A month (1 to 12) abbreviated as the locale writes it in a date.
std::string MonthAbbreviation(int month);
// A date's day and abbreviated month as the locale writes them: "Mar 17",
// "17 mars", "3月17日".
std::string ShortDate(const engine::CivilTime& date);
// The name of a locale's language in that language; the code when unknown.
std::string NativeLanguageName(const std::string& code);

}  // namespace language
