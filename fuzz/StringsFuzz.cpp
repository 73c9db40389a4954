// The string table, as the game loads it at start-up from the text resource
// "binaryData/localization". Whatever the resource holds, loading it and
// asking for the current language must not crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/strings/Localization.h"
#include "engine/Resources.h"
#include "fuzz/FuzzPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::MemoryPlatform machine;
  machine.files["/assets/" + std::string(Localization::kResourcePath) + ".txt"].assign(
      reinterpret_cast<const char*>(data), size);
  engine::Resources::Get().SetPlatform(&machine);
  Localization::Init();
  Localization& table = Localization::getInstance();
  static_cast<void>(table.getCurFlag());
  static_cast<void>(table.IsChina());
  return 0;
}
