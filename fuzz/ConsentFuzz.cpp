// The stored consent answer ("consent.json" of the data folder), as the
// consent service reads it at start-up. Whatever the text, reading must not
// crash, and an answer that was read writes to a text that reads back to
// the same answer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "sdk/ConsentService.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto answer = sdk::SimulatedConsent::FromJson(text);
  if (!answer) return 0;
  const auto again = sdk::SimulatedConsent::FromJson(sdk::SimulatedConsent::ToJson(*answer));
  if (!again || !(*again == *answer)) std::abort();
  return 0;
}
