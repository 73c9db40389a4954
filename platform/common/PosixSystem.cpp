/*
 * Wraps the POSIX calls for console output, wall clock, locale and child processes. Both clock
 * readers and TicksFromCivil count from the same day, so their results can be compared directly.
 * Child pids go into one list guarded by a mutex: SpawnDetached and KeepChild add to it, and
 * ReapChildren takes out those that have ended. ReapChildren has to be called now and then, or
 * ended children stay as zombies.
 */
#include "platform/common/PosixSystem.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>

extern char** environ;

namespace platform::posix {

namespace {

std::mutex& ChildMutex() {
  static std::mutex m;
  return m;
}
std::vector<pid_t>& Children() {
  static std::vector<pid_t> pids;
  return pids;
}

// Days from 1970-01-01 to a civil date (H. Hinnant's days_from_civil).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // The year is counted from March, so January and February belong to the year before and a leap
  // day falls at the very end.
  y -= m <= 2 ? 1 : 0;
  // Division truncates toward zero, so negative years are shifted by 399 to round down.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 1970-01-01, y is 1969, era 4, yoe 369, doy 306 and doe 135080; 584388 + 135080 - 719468
  // gives 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

constexpr int64_t kDaysFromYearOneTo1970 = 719162;

}  // namespace

void WriteConsoleLine(int level, const std::string& line) {
  static const char* kPrefixes[] = {"[info] ", "[warn] ", "[error] "};
  // Clamping keeps an unexpected level inside the array.
  const char* prefix = kPrefixes[std::clamp(level, 0, 2)];
  // One write per line, so lines from several threads do not interleave.
  std::string out;
  // Room for the longest prefix, 8 characters, and the newline.
  out.reserve(line.size() + 9);
  out.append(prefix).append(line).push_back('\n');
  std::fwrite(out.data(), 1, out.size(), stderr);
  std::fflush(stderr);
}

int64_t TicksFromCivil(int year, int month, int day, int hour, int minute, int second) {
  const int64_t days =
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysFromYearOneTo1970;
  // Nothing is range-checked: a second of 60 simply runs into the next minute.
  const int64_t seconds = days * 86400 + hour * 3600 + minute * 60 + second;
  return seconds * kTicksPerSecond;
}

int64_t LocalNowTicks() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  tm local{};
  const time_t secs = ts.tv_sec;
  localtime_r(&secs, &local);
  // tm_gmtoff is seconds east of UTC with daylight saving included, so one hour ahead adds 3600.
  const int64_t localSeconds = static_cast<int64_t>(ts.tv_sec) + local.tm_gmtoff;
  return (localSeconds + kDaysFromYearOneTo1970 * 86400) * kTicksPerSecond + ts.tv_nsec / 100;
}

int64_t UtcNowTicks() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return (static_cast<int64_t>(ts.tv_sec) + kDaysFromYearOneTo1970 * 86400) * kTicksPerSecond + ts.tv_nsec / 100;
}

std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* chosen = nullptr;
  for (const char* v : {lcAll, lcMessages, lang})
    if (v && *v) {
      chosen = v;
      break;
    }
  if (!chosen) return {};
  std::string name = chosen;
  // The suffix goes before the comparison, so "C.UTF-8" also counts as C.
  name = name.substr(0, name.find_first_of(".@"));
  if (name == "C" || name == "POSIX") return {};
  return name;
}

std::string SystemLanguageFromEnv() {
  return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

bool NetworkReachableFromEnv() {
  const char* offline = std::getenv("CINDRAL_OFFLINE");
  // Only the exact value "1" means offline; unset, empty or "0" does not.
  return !(offline && std::strcmp(offline, "1") == 0);
}

bool IsOpenableUrl(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "mailto:"})
    if (url.rfind(scheme, 0) == 0 && url.size() > std::strlen(scheme)) return true;
  return false;
}

bool SpawnDetached(const std::vector<std::string>& argv, std::string* error) {
  if (argv.empty()) {
    if (error) *error = "no program given";
    return false;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // The pointers borrow the strings of argv, which outlive the spawn call; the list must end in a
  // null.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);

  // The child reads nothing from our terminal.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = 0;
  // posix_spawnp returns the error number itself, so the message is built from rc and not from
  // errno.
  const int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) {
    if (error) *error = "cannot start " + argv[0] + ": " + std::strerror(rc);
    return false;
  }
  std::lock_guard<std::mutex> lock(ChildMutex());
  Children().push_back(pid);
  return true;
}

void KeepChild(int pid) {
  std::lock_guard<std::mutex> lock(ChildMutex());
  Children().push_back(static_cast<pid_t>(pid));
}

void ReapChildren() {
  std::lock_guard<std::mutex> lock(ChildMutex());
  auto& pids = Children();
  pids.erase(std::remove_if(pids.begin(), pids.end(),
                            [](pid_t pid) {
                              int status = 0;
                              // Zero means still running and keeps the pid. A negative result,
                              // such as a child already collected elsewhere, drops it too. Asking
                              // for each recorded pid leaves other children of the process alone.
                              const pid_t r = ::waitpid(pid, &status, WNOHANG);
                              return r == pid || r < 0;
                            }),
             pids.end());
}

}  // namespace platform::posix
