// The read-modify-writes of the balance and the stocks that the rewards and
// the shop share. None of them flushes the store: each caller flushes once
// it has made all of its changes.
//
// Every change of the balance goes through here and is announced at once
// (Changed): each counter on a screen follows the announcement, so a grant
// or a purchase shows on every counter in the frame it is made, whichever
// component makes it and whenever in the frame. A grant that flies to its
// counter (RewardFlight) is held back from the counters until it lands:
// they show the balance and stocks less what is still on its way.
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
// Runs its handlers with the balance the counters show (ShownCoins) after
// each change of it. Main thread.
engine::Multicast<int>& Changed();
// Announces the balance as it is now, after it changed another way (the
// full reset deletes every key).
void Announce();
// Each stock + its amount, through the inventory when there is one (the
// same keys otherwise); sums stop at the key's limit like the balance.
void AddStocks(int64_t hints, int64_t hammers, int64_t undos);

// What the counters show, and what a grant's flight holds back from them.
enum class Held { Gems, Hints, Hammers, Undos };
inline constexpr int kHeldKinds = 4;
// The balance less the gems on their way, never below 0 (a balance of 0
// or less as it is).
int ShownCoins();
// A stock's count less the power-ups of `kind` on their way, never below 0
// (a count of 0 or less as it is).
int ShownStock(Held kind, int count);
int64_t OnTheWay(Held kind);
// `amount` of `kind` more (or, negative, less) on its way; what lands is
// taken off (never below 0) and announced: the balance through Changed, a
// stock through StocksShown (unless `announce` is false: the scene is
// going, and the counters with it).
void HoldBack(Held kind, int64_t amount, bool announce = true);
// Runs after a stock's counters should show another count.
engine::Multicast<Held>& StocksShown();

}  // namespace Balance
