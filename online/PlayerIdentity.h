// Who the player is: the guest id ("Guest_" and a fresh 36-character
// identifier, 42 characters), kept in "UserID" from the first start on, and
// the name shown and sent to the leaderboard: the nickname when there is
// one, otherwise the id.
#pragma once

#include <cstdint>
#include <string>

namespace identity {

inline constexpr const char* kGuestPrefix = "Guest_";

// "Guest_" and a new random identifier.
std::string NewGuestId();
// Creates "UserID" when it is missing (and flushes the store); true when
// it did.
bool EnsureGuestId();
// "Nickname" when set and not empty, else "UserID", else a fresh guest id
// that is not stored (so it differs on every call).
std::string CurrentUsername();

// The rank a score has among `totalPlayers`, estimated in single
// precision: 1 for the best, `totalPlayers` for a score of 0.
int CalculateGlobalRank(int64_t playerScore, int64_t maxPossibleScore, int totalPlayers);

}  // namespace identity
