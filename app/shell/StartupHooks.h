// Places where the program's set-up joins the start-up sequence.
#pragma once

#include <functional>

struct StartupHooks {
  // Runs right after the store is opened and before anything reads it
  // (automation's setup lines).
  static inline std::function<void()> afterStoreOpened;
  // The app opens on the home menu rather than the loading screen (scripts
  // that are not about it); the first-launch bonus is handed out all the
  // same.
  static inline bool openOnHomeMenu = false;
};
