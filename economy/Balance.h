// The read-modify-writes of the balance and the stocks that the rewards and
// the shop share. None of them flushes the store: each caller flushes once
// it has made all of its changes.
#pragma once

#include <cstdint>

namespace Balance {

// "Coins", 0 when absent.
int Coins();
// "Coins" + `amount` (negative spends); the sum stops at the limits of the
// key instead of wrapping.
void AddCoins(int64_t amount);
// Each stock + its amount, through the inventory when there is one (the
// same keys otherwise); sums stop at the key's limit like the balance.
void AddStocks(int64_t hints, int64_t hammers, int64_t undos);

}  // namespace Balance
