// What the benchmarks on the program's scene share: a data folder of the
// run's own, and the game screen of a player past the tutorial.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "app/shell/StartupHooks.h"
#include "app/store/GameUser.h"
#include "board/Game.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/Visuals.h"
#include "scene/SceneBuilder.h"

namespace bench {

// The run's data folder, "/tmp/cindral-bench-PID": runs of other trees may
// go on beside this one. It is removed when the run ends.
inline std::string RunFolder() {
  struct RemovedAtExit {
    std::string path;
    explicit RemovedAtExit(std::string p) : path(std::move(p)) {}
    ~RemovedAtExit() {
      std::error_code ec;
      std::filesystem::remove_all(path, ec);
    }
  };
  static const RemovedAtExit folder("/tmp/cindral-bench-" + std::to_string(getpid()));
  return folder.path;
}

// A player past the tutorial whose board was dealt: the store (opened on
// the platform) emptied but for that, and the app opening on the home menu.
inline void PastTheTutorial() {
  engine::Prefs().DeleteAll();
  engine::Prefs().SetInt("IsGuide1", 0);
  GameUser::Instance().guideStep = 4;
  StartupHooks::openOnHomeMenu = true;
}

// Builds the program's scene, presses the home menu's play button and runs
// `frames` more frames; the board of the game screen. A benchmark that runs
// on no board measures nothing: without one the run fails.
inline Game* OpenGameScreen(engine::Runtime& runtime, int frames) {
  scene::BuildScene(runtime.GetScene());
  for (int i = 0; i < 30; ++i) runtime.RunFrame();
  if (auto* play = runtime.GetScene().Find("PlayButton"))
    if (auto* b = play->GetComponent<engine::PushButton>()) b->Click();
  for (int i = 0; i < frames; ++i) runtime.RunFrame();
  Game* game = Game::main;
  if (!game || game->dots.empty()) {
    std::fprintf(stderr, "the game screen shows no board\n");
    std::exit(1);
  }
  return game;
}

}  // namespace bench
