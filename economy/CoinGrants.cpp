#include "economy/CoinGrants.h"

#include <algorithm>
#include <limits>
#include <mutex>

#include "app/store/PrefKeys.h"
#include "engine/PreferenceStore.h"

namespace {
// Both are constant-initialised, so a post that comes in very early still
// finds them ready.
std::mutex gMutex;
int64_t gPending = 0;  // 64-bit: many large grants between two frames must not wrap
}  // namespace

void CoinGrants::Post(int amount) {
  if (amount == 0) return;
  std::lock_guard<std::mutex> lock(gMutex);
  gPending += amount;
}

void CoinGrants::Deliver() {
  int64_t amount = 0;
  {
    std::lock_guard<std::mutex> lock(gMutex);
    amount = gPending;
    gPending = 0;
  }
  if (amount == 0) return;
  auto& prefs = engine::Prefs();
  const int64_t sum = static_cast<int64_t>(prefs.GetInt(PrefKeys::Coins, 0)) + amount;
  const int64_t clamped = std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
  prefs.SetInt(PrefKeys::Coins, static_cast<int>(clamped));
  prefs.Save();
}

int64_t CoinGrants::Pending() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gPending;
}

void CoinGrants::Discard() {
  std::lock_guard<std::mutex> lock(gMutex);
  gPending = 0;
}
