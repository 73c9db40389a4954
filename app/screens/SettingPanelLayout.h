// The layout of the settings screen: the title, the sound, music and
// reminder switches, the language drop-down, the links, the power-up guide
// and the reset with its question.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the settings screen under `canvas` (hidden) and hands it to `root`.
engine::SceneObject* BuildSettingPanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
