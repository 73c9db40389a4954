// Places where the program's set-up joins the start-up sequence.
#pragma once

#include <functional>

struct StartupHooks {
  // Runs right after the store is opened and before anything reads it
  // (automation's setup lines).
  static inline std::function<void()> afterStoreOpened;
};
