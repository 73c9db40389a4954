// The read-modify-writes of the balance and the stocks that the rewards and
// the shop share. None of them flushes the store: each caller flushes once
// it has made all of its changes.
//
// Every change of the balance goes through here and is announced at once
// (Changed): each counter on a screen follows the announcement, so a grant
// or a purchase shows on every counter in the frame it is made, whichever
// component makes it and whenever in the frame.
#pragma once

#include <cstdint>

#include "engine/Multicast.h"

namespace Balance {

// "Coins", 0 when absent.
int Coins();
// "Coins" + `amount` (negative spends); the sum stops at the limits of the
// key instead of wrapping. Announced when the balance changed; what it
// changed by adds to "GemsEarned" or "GemsSpent".
void AddCoins(int64_t amount);
// Runs its handlers with the new balance after each change. Main thread.
engine::Multicast<int>& Changed();
// Announces the balance as it is now, after it changed another way (the
// full reset deletes every key).
void Announce();
// Each stock + its amount, through the inventory when there is one (the
// same keys otherwise); sums stop at the key's limit like the balance.
void AddStocks(int64_t hints, int64_t hammers, int64_t undos);

}  // namespace Balance
