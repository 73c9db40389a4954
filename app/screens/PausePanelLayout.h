// The layout of the pause screen: a dialog over the dimmed game with the
// resume, restart and home buttons and the sound and music switches.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the pause screen under `canvas` (hidden) and hands it to `root`.
engine::SceneObject* BuildPauseScreen(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
