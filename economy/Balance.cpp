#include "economy/Balance.h"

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
  if (after == before) return;
  // The statistics count what came in and what went out.
  const char* total = after > before ? PrefKeys::GemsEarned : PrefKeys::GemsSpent;
  const int64_t moved = after > before ? int64_t{after} - before : int64_t{before} - after;
  engine::Prefs().SetInt(total, IntKey::Add(engine::Prefs().GetInt(total, 0), moved));
  Changed()(after);
}

engine::Multicast<int>& Changed() {
  static engine::Multicast<int> changed;
  return changed;
}

void Announce() {
  Changed()(Coins());
}

void AddStocks(int64_t hints, int64_t hammers, int64_t undos) {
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

}  // namespace Balance
