// The layout of the game screen: its bars, the board with its tiles, links
// and praise words, and the wiring between the board and the screen.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the game screen (hidden) under `canvas` and hands it to `root`.
engine::SceneObject* BuildGameScreen(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
