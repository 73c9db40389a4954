// The automation script parser. Whatever the text, parsing must not crash; a
// refused script names a line of the text, and the timed lines of a parsed
// one come in time order.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "automation/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  automation::ParseError error;
  const auto script = automation::ParseScript(text, &error);
  if (!script) {
    const long lines = std::count(text.begin(), text.end(), '\n') + 1;
    if (error.line < 1 || error.line > lines || error.message.empty()) std::abort();
    return 0;
  }
  for (size_t i = 1; i < script->timed.size(); ++i)
    if (script->timed[i].at < script->timed[i - 1].at) std::abort();
  return 0;
}
