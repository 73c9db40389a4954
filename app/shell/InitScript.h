// The one-time start-up of the application.
#pragma once

#include "app/store/GameUser.h"

class InitScript {
 public:
  // Format version of the player record.
  static constexpr int version = GameUser::kFormatVersion;
  // Whether scores go to the platform's own game service.
  static bool isLoginGameCenter;
  static bool alreadyInited;

  // Runs the start-up once per process; later calls do nothing.
  static void InitAll();
};
