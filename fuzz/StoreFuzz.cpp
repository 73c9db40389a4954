// The preference store's file, as the game opens it at start-up. Whatever the
// file holds, opening it must not crash, and what a store holds once opened
// saves to a text that opens to the very same store.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/PreferenceStore.h"
#include "fuzz/FuzzPlatform.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::MemoryPlatform machine;
  const std::string path = "/data/prefs.json";
  machine.files[path].assign(reinterpret_cast<const char*>(data), size);
  engine::PreferenceStore store;
  store.Open(&machine, path);
  const std::string saved = store.Serialize();

  machine.files.clear();
  machine.files[path] = saved;
  engine::PreferenceStore reopened;
  reopened.Open(&machine, path);
  if (!machine.FileExists(path) || reopened.Serialize() != saved) std::abort();
  return 0;
}
