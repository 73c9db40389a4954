// The layout of the result screen: the title ribbon over a burst, the
// final and the best score, the rescue and continue buttons, the home button
// and the settings button (and the rank and share buttons, hidden in these
// builds).
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the result screen (hidden) under `canvas` and hands it to `root`.
engine::SceneObject* BuildPassPanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
