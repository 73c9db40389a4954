// Process-wide start and stop of SDL, SDL_ttf and SDL_image. Several
// platforms may live at once (tests create many), and IMG_Quit and SDL_Quit
// do not count their callers, so every backend holds one of these handles and
// the libraries shut down when the last handle goes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform::sdl {

class SdlLibraries {
 public:
  // Starts the given SDL subsystems (SDL_INIT_* flags, 0 for none) on top of
  // the shared libraries. Returns nullptr with a reason when the subsystems
  // cannot start. SDL_ttf failing is not fatal: text then draws nothing.
  static std::unique_ptr<SdlLibraries> Acquire(uint32_t subsystems, std::string* error);
  ~SdlLibraries();
  SdlLibraries(const SdlLibraries&) = delete;
  SdlLibraries& operator=(const SdlLibraries&) = delete;

  bool FontsAvailable() const;

 private:
  explicit SdlLibraries(uint32_t subsystems) : subsystems_(subsystems) {}
  uint32_t subsystems_;
};

}  // namespace platform::sdl
