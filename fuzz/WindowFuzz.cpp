// The window's kept size and place ("window.json" of the data folder), as
// the desktop reads it at start-up. Whatever the text, reading must not
// crash or throw, and a place that was read writes to a text that reads
// back to the same place.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/sdl/WindowPlace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const auto place = platform::sdl::ParseWindowPlace(text);
  if (!place) return 0;
  const auto again = platform::sdl::ParseWindowPlace(platform::sdl::WindowPlaceJson(*place));
  if (!again || !(*again == *place)) std::abort();
  return 0;
}
