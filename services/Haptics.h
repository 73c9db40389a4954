// Vibration patterns for the board's praise words and celebrations. The
// praise patterns are deliberately silent: only the confetti pattern buzzes.
#pragma once

class Haptics {
 public:
  static void Great() {}
  static void Crown() {}
  static void Awesome() {}
  static void Amazing() {}
  static void OhWow() {}
};
