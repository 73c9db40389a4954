// The layout of the revive offer: a dialog over the dimmed board with the
// countdown, the video button and the way out.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the revive offer (hidden) under `canvas` and hands it to `root`.
engine::SceneObject* BuildRevivePanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
