// The history of finished games, as the game reads it from history.json,
// and the entries its lines and the store hold. Whatever the text, reading
// must not crash nor count more damaged lines than lines, and an entry or
// a game's counters read write to a text that reads back to the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/store/GameHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const GameHistory::Parsed file = GameHistory::ParseFile(text);
  if (file.damaged > file.lines) std::abort();
  if (auto entry = GameHistory::EntryFromJson(text)) {
    const auto again = GameHistory::EntryFromJson(GameHistory::EntryJson(*entry));
    if (!again || !(*again == *entry)) std::abort();
  }
  if (auto tally = GameHistory::TallyFromJson(text)) {
    const auto again = GameHistory::TallyFromJson(GameHistory::TallyJson(*tally));
    if (!again || !(*again == *tally)) std::abort();
  }
  return 0;
}
