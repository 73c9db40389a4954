#include "economy/CoinGrants.h"

#include <mutex>

#include "app/store/IntKey.h"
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
  prefs.SetInt(PrefKeys::Coins, IntKey::Add(prefs.GetInt(PrefKeys::Coins, 0), amount));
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
