// The layout of the profile popup: the avatar and name card, four stat
// tiles (coins, score, highest block, global rank) and the editor with
// the nickname field, six avatars to tick and the save button.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

inline constexpr int kAvatarCount = 6;

// Builds the popup (hidden) under `canvas` and hands it to `root`.
engine::SceneObject* BuildProfilePanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
