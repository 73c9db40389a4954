// The layout of the rate-us popup: a dimmed backdrop, the dialog with its
// ribbon, five stars, "later" and the thank-you.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the popup (hidden) under `canvas` and hands it to `root`.
engine::SceneObject* BuildRatePanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
