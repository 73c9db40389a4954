// The layout of the leaderboard popup: a dimmed backdrop, the tall dialog
// with its ribbon, the column captions, the scrolling rows (the player's
// own in gold, medals for the first three), the loading line, the close
// button and the first-time welcome.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the popup (hidden) under `canvas`, hands it to `root` and gives
// the home menu its leaderboard to preload.
engine::SceneObject* BuildLeaderboardPanel(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
