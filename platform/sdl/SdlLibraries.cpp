/*
 * Counts live handles under one mutex: the first successful Acquire starts SDL_ttf and SDL_image,
 * later ones only add their own subsystems, and each destructor gives back what its handle asked
 * for.
 */
#include "platform/sdl/SdlLibraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <mutex>

namespace platform::sdl {

namespace {

std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}
int g_holders = 0;
bool g_ttf = false;

}  // namespace

std::unique_ptr<SdlLibraries> SdlLibraries::Acquire(uint32_t subsystems, std::string* error) {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (subsystems != 0 && SDL_InitSubSystem(subsystems) != 0) {
    if (error) *error = std::string("SDL could not start: ") + SDL_GetError();
    // A failed start adds no holder, so no destructor will clean up after it; with other handles
    // alive, SDL_Quit would stop SDL under them.
    if (g_holders == 0) SDL_Quit();
    return nullptr;
  }
  if (g_holders++ == 0) {
    g_ttf = TTF_Init() == 0;
    IMG_Init(IMG_INIT_PNG);
  }
  return std::unique_ptr<SdlLibraries>(new SdlLibraries(subsystems));
}

SdlLibraries::~SdlLibraries() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (subsystems_ != 0) SDL_QuitSubSystem(subsystems_);
  if (--g_holders == 0) {
    if (g_ttf) TTF_Quit();
    g_ttf = false;
    IMG_Quit();
    SDL_Quit();
  }
}

bool SdlLibraries::FontsAvailable() const {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  return g_ttf;
}

}  // namespace platform::sdl
