// Coin grants that arrive off the main thread.
//
// The balance "Coins" is a plain preference key that every granting or
// spending component updates with its own read-modify-write on the main
// thread. The rewarded-ad payout is the one grant that comes from elsewhere:
// the ads SDK calls its reward callback on a thread of its own. If that
// callback touched "Coins" directly it could read the balance, lose the race
// against a purchase on the main thread, and write back a stale sum (and the
// store itself is not made for concurrent use).
//
// So the callback only posts the amount here. Post is safe from any thread;
// the amounts wait in a locked running total. Once per frame the inventory
// (RewardInventory::OnFrame, on the main thread) calls Deliver, which takes
// the whole total, adds it to "Coins" and flushes the store. Every posted
// coin lands exactly once, and always between two main-thread writers, never
// in the middle of one.
#pragma once

#include <cstdint>

class CoinGrants {
 public:
  // Any thread. Queues `amount` coins for the balance; 0 does nothing.
  static void Post(int amount);
  // Main thread only. Adds everything posted so far to "Coins" and flushes
  // the store; does nothing (and does not flush) when nothing is waiting.
  // A sum beyond the range of the key stops at its limit.
  static void Deliver();
  // Coins posted and not yet delivered.
  static int64_t Pending();
  // Forgets whatever is waiting (tests).
  static void Discard();
};
