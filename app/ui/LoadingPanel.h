// The panel that changes scene: it records the scene to go to and, when a
// loading panel starts, runs the load sequence of that scene.
//
// The game runs in one scene, so there is nothing to load: a change of scene
// goes to `sceneSwitch`, which the program may set; unset, the change is only
// written to the log.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/ui/BasePanel.h"
#include "engine/Routine.h"

class LoadingPanel : public BasePanel {
 public:
  // The engine's handle of a scene being loaded. While `allowSceneActivation`
  // is false the load is held back and never reports itself done.
  class SceneLoad {
   public:
    explicit SceneLoad(std::string name) : sceneName(std::move(name)) {}
    const std::string sceneName;
    float progress = 0.f;
    bool isDone = false;
    bool allowSceneActivation = true;
    // Lets the held-back scene replace the current one.
    void AllowActivation();
  };

  // The scene to load; empty at first.
  static inline std::string nextScene;
  static inline std::shared_ptr<SceneLoad> async_operation;
  // How the program changes to a scene by name.
  static inline std::function<void(const std::string&)> sceneSwitch;

  // Records `name` in `nextScene` and changes to that scene at once.
  static void NextScene(const std::string& name);
  // Loads `name` held back, waits two end-of-frame points and then lets it
  // replace the current scene.
  engine::Routine LoadScene(std::string name);
  // Receives the load progress (0 to 1); draws nothing.
  virtual void UpdateProgress(float pec);

  void OnStarted() override;

 private:
  static void SwitchTo(const std::string& name);
};
