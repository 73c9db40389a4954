// The console, the wall clock, the locale and child processes on a POSIX
// system, shared by the desktop and headless backends.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::posix {

// One line on stderr with its level as a prefix ("[info] ", "[warn] ",
// "[error] "). Levels follow engine::LogLevel: 0 info, 1 warning, 2 error.
void WriteConsoleLine(int level, const std::string& line);

// 100-nanosecond ticks since 0001-01-01 00:00:00 of the proleptic Gregorian
// calendar, for a calendar date and time of day.
int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second);
constexpr int64_t kTicksPerSecond = 10'000'000;
// The local wall clock now, in the same ticks.
int64_t LocalNowTicks();
// The wall clock now in UTC, in the same ticks.
int64_t UtcNowTicks();

// The language of a locale name as the player's system sets it:
// "fr_FR.UTF-8" -> "fr_FR", "de_DE@euro" -> "de_DE"; "" for C and POSIX.
// The first non-empty of LC_ALL, LC_MESSAGES and LANG wins, as in libc.
std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);
std::string SystemLanguageFromEnv();
// False when the environment says CINDRAL_OFFLINE=1.
bool NetworkReachableFromEnv();

// Only web and mail addresses are handed to another program, so a crafted
// "URL" can never become an option of that program.
bool IsOpenableUrl(const std::string& url);
// Starts a program by name (searched on PATH) with exactly these arguments,
// without a shell, and does not wait for it. Its exit is collected later by
// ReapChildren.
bool SpawnDetached(const std::vector<std::string>& argv, std::string* error);
// Collects children that have exited, without waiting.
void ReapChildren();
// Hands a child made with fork to ReapChildren.
void KeepChild(int pid);

}  // namespace platform::posix
