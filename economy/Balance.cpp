/*
 * Changes the stored coins and power-up stocks and works out the figures to show for them. The
 * stored amounts live in the preferences or, for stocks, in the reward inventory when there is
 * one; amounts still on the way are kept apart in memory and subtracted only from what is shown.
 * Listeners hear of coins through Changed and of stocks through StocksShown.
 */
#include "economy/Balance.h"

#include <algorithm>

#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "economy/RewardInventory.h"
#include "engine/PreferenceStore.h"

namespace Balance {

int Coins() {
  return engine::Prefs().GetInt(PrefKeys::Coins, 0);
}

void AddCoins(int64_t amount) {
  const int before = Coins();
  const int after = IntKey::Add(before, amount);
  engine::Prefs().SetInt(PrefKeys::Coins, after);
  // Nothing is counted or announced when the stored balance stays the same.
  if (after == before) return;
  // The statistics count what came in and what went out.
  const char* total = after > before ? PrefKeys::GemsEarned : PrefKeys::GemsSpent;
  // Widened before subtracting, as two ints can lie further apart than an int holds. Going from
  // 100 to 70 adds 30 to GemsSpent.
  const int64_t moved = after > before ? int64_t{after} - before : int64_t{before} - after;
  engine::Prefs().SetInt(total, IntKey::Add(engine::Prefs().GetInt(total, 0), moved));
  Changed()(ShownCoins());
}

engine::Multicast<int>& Changed() {
  static engine::Multicast<int> changed;
  return changed;
}

void Announce() {
  Changed()(ShownCoins());
}

void AddStocks(int64_t hints, int64_t hammers, int64_t undos) {
  // With an inventory present the change goes through it alone; returning here keeps the amounts
  // from being added a second time below.
  if (RewardInventory* inv = RewardInventory::instance) {
    if (hints) inv->tipLightCount(IntKey::Add(inv->tipLightCount(), hints));
    if (hammers) inv->tipRemoveCount(IntKey::Add(inv->tipRemoveCount(), hammers));
    if (undos) inv->tipUndoCount(IntKey::Add(inv->tipUndoCount(), undos));
    return;
  }
  auto& prefs = engine::Prefs();
  const std::pair<const char*, int64_t> stocks[] = {
      {PrefKeys::LightTip, hints}, {PrefKeys::RemoveTip, hammers}, {PrefKeys::UndoTip, undos}};
  for (const auto& [key, amount] : stocks)
    if (amount) prefs.SetInt(key, IntKey::Add(prefs.GetInt(key, 0), amount));
}

namespace {
// Indexed by Held and never stored, so every run starts with nothing held back.
int64_t onTheWay[kHeldKinds] = {};
}

int64_t OnTheWay(Held kind) {
  return onTheWay[static_cast<int>(kind)];
}

int ShownCoins() {
  const int coins = Coins();
  // With 500 coins and 40 on the way this gives 460; with 30 coins and 50 on the way it stops at
  // 0. A balance of 0 or less is shown as it is.
  return coins <= 0 ? coins : static_cast<int>(std::max<int64_t>(0, coins - OnTheWay(Held::Gems)));
}

int ShownStock(Held kind, int count) {
  return count <= 0 ? count : static_cast<int>(std::max<int64_t>(0, count - OnTheWay(kind)));
}

// A negative amount releases what was held, down to 0 at the lowest. Holding 20 without announcing
// and then adding 20 coins to 100 tells listeners 100; releasing the 20 with an announcement tells
// them 120.
void HoldBack(Held kind, int64_t amount, bool announce) {
  int64_t& held = onTheWay[static_cast<int>(kind)];
  const int64_t before = held;
  held = std::max<int64_t>(0, IntKey::Saturate(held + amount));
  if (held == before || !announce) return;
  if (kind == Held::Gems)
    Announce();
  else
    StocksShown()(kind);
}

// Passes only the kind, so a listener has to work out the figure itself, with ShownStock.
engine::Multicast<Held>& StocksShown() {
  static engine::Multicast<Held> shown;
  return shown;
}

}  // namespace Balance
