// The player record, as the game reads it from the checksummed entry
// "useInfo". Whatever the text, reading must not crash, and a record that
// was read writes to a text that reads back to the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/store/GameUser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto record = GameUser::FromJson(text);
  if (!record) return 0;
  const std::string written = record->ToJson();
  const auto again = GameUser::FromJson(written);
  if (!again || again->ToJson() != written) std::abort();
  return 0;
}
