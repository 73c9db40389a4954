#include "app/ui/LoadingPanel.h"

#include "engine/Log.h"

void LoadingPanel::SwitchTo(const std::string& name) {
  if (sceneSwitch) {
    sceneSwitch(name);
    return;
  }
  engine::Log::Info("LoadingPanel: change to scene \"" + name + "\" (the game has one scene; nothing to load)");
}

void LoadingPanel::SceneLoad::AllowActivation() {
  if (allowSceneActivation && isDone) return;
  allowSceneActivation = true;
  progress = 1.f;
  isDone = true;
  SwitchTo(sceneName);
}

void LoadingPanel::NextScene(const std::string& name) {
  nextScene = name;
  SwitchTo(name);
}

engine::Routine LoadingPanel::LoadScene(std::string name) {
  // 1. Start the load, held back so that it does not activate by itself.
  async_operation = std::make_shared<SceneLoad>(name);
  async_operation->allowSceneActivation = false;
  std::shared_ptr<SceneLoad> load = async_operation;
  for (;;) {
    // 2. Note whether it is done, then wait for the end of the frame.
    const bool done = load->isDone;
    co_await engine::EndOfFrame();
    if (!done) break;
    // 3. Done: pass on the progress and look again.
    UpdateProgress(load->progress);
  }
  // 4. One more end of frame, then let the new scene in.
  co_await engine::EndOfFrame();
  load->AllowActivation();
}

void LoadingPanel::UpdateProgress(float pec) { static_cast<void>(pec); }

void LoadingPanel::OnStarted() { StartRoutine(LoadScene(nextScene)); }
