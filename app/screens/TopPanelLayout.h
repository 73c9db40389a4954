// The layout of the bar over the home menu and the game: the theme button.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the top bar under `canvas` (hidden until the whole scene is built) and hands it to `root`.
engine::SceneObject* BuildTopBar(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
