/*
 * Keeps a guest id in the preference store, derives the player's name from it or the nickname, and
 * estimates a rank from the score's share of the maximum, without other players' scores.
 */
#include "online/PlayerIdentity.h"

#include <algorithm>
#include <cmath>

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"

namespace identity {

using engine::Prefs;

std::string NewGuestId() { return kGuestPrefix + engine::Uuid::New().ToString(); }

bool EnsureGuestId() {
  if (Prefs().HasKey(PrefKeys::UserID)) return false;
  const std::string id = NewGuestId();
  Prefs().SetString(PrefKeys::UserID, id);
  Prefs().Save();
  engine::Log::Info("Assigned New Guest ID: " + id);
  return true;
}

std::string CurrentUsername() {
  const std::string nickname = Prefs().GetString(PrefKeys::Nickname, "");
  if (!nickname.empty()) return nickname;
  if (Prefs().HasKey(PrefKeys::UserID)) return Prefs().GetString(PrefKeys::UserID, "");
  return NewGuestId();
}

int CalculateGlobalRank(int64_t playerScore, int64_t maxPossibleScore, int totalPlayers) {
  const int64_t s = std::clamp<int64_t>(playerScore, 0, std::max<int64_t>(0, maxPossibleScore));
  // With a maximum of 999 and 100 players, a score of 500 gives 500 / 1000 * 100, rank 50.
  const float x = static_cast<float>(maxPossibleScore + 1 - s) / static_cast<float>(maxPossibleScore + 1) *
                  static_cast<float>(totalPlayers);
  if (std::isinf(x)) return 1;
  // Halves to the even neighbour (the default rounding of the machine).
  const float r = std::nearbyint(x);
  // A maximum of -1 divides 0 by 0; the NaN is not below 2, so it has its own test.
  if (r < 2 || std::isnan(r)) return 1;
  return static_cast<int>(r);
}

}  // namespace identity
