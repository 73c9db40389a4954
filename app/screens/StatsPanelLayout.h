// The layout of the statistics popup: nine number tiles, the line of the
// last scores, the bars of the highest tiles, the strip of the last days
// and the export button.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the popup (hidden) under `canvas` and hands it to `root`.
engine::SceneObject* BuildStatsPanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
