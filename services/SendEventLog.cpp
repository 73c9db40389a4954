/*
 * Builds the snapshot from the stored preferences alone, with a new player's values standing in
 * for absent keys. `Send` reads it once, so the log line and the analytics call carry the same
 * numbers.
 */
#include "services/SendEventLog.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "services/AnalyticsManager.h"

using engine::Prefs;

SendEventLog::Values SendEventLog::Read() {
  Values v{};
  v.level = Prefs().GetInt(PrefKeys::PlayerLevel, 1);
  v.highestBlock = Prefs().GetInt(PrefKeys::HighestBlockValue, 2);
  v.coins = Prefs().GetInt(PrefKeys::Coins, 0);
  // The stocks as the inventory reads them: 0 when absent.
  v.hammer = Prefs().GetInt(PrefKeys::RemoveTip, 0);
  v.hint = Prefs().GetInt(PrefKeys::LightTip, 0);
  v.undo = Prefs().GetInt(PrefKeys::UndoTip, 0);
  // Saturated: a damaged count near the int's lowest value must not wrap.
  const int64_t left = Prefs().HasKey(PrefKeys::RescueCount)
                           ? int64_t{kFreeRescues} - Prefs().GetInt(PrefKeys::RescueCount, 0)
                           : int64_t{kFreeRescues};
  // With 5 free rescues, 2 used leave 3 and 7 used leave -2. A stored INT32_MIN would give
  // 2147483653, worked out in 64 bits and then held at 2147483647.
  v.rescue = static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
  return v;
}

void SendEventLog::Send() {
  const Values v = Read();
  engine::Log::Info("Values are:Level= " + std::to_string(v.level) + " Highest Block Value= " +
                    std::to_string(v.highestBlock) + " coin= " + std::to_string(v.coins) + " hammer= " +
                    std::to_string(v.hammer) + " hint= " + std::to_string(v.hint) + " undo= " +
                    std::to_string(v.undo) + " rescue= " + std::to_string(v.rescue));
  // Without an analytics manager the log line is all that is left of the snapshot.
  if (AnalyticsManager::Instance)
    AnalyticsManager::Instance->LogUserGameData(v.level, v.highestBlock, v.coins, v.hammer, v.hint, v.undo, v.rescue);
}
