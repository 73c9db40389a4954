#include "economy/Cooldowns.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/PreferenceStore.h"
#include "engine/WallClock.h"

namespace Cooldowns {

int64_t Now() {
  return engine::WallClock::UnixSeconds();
}

std::optional<int64_t> Deadline(const std::string& key) {
  const std::string text = engine::Prefs().GetString(key, "");
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || *end != 0 || end == text.c_str()) return std::nullopt;
  return static_cast<int64_t>(v);
}

int64_t Start(const std::string& key, int64_t seconds) {
  const int64_t deadline = Now() + seconds;
  engine::Prefs().SetString(key, std::to_string(deadline));
  return deadline;
}

int64_t Remaining(const std::string& key, int64_t longest) {
  const std::optional<int64_t> deadline = Deadline(key);
  if (!deadline) return 0;
  const int64_t left = *deadline - Now();
  if (left <= 0) return 0;
  const int64_t most = std::max<int64_t>(longest, 0);
  if (left <= most) return left;
  // Clamping only what is read would give the full length at every look,
  // and the cooldown would never end: the deadline itself moves.
  Start(key, most);
  return most;
}

}  // namespace Cooldowns
