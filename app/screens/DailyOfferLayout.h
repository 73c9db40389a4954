// The layout of the daily-reward screen: the seven day cards with their
// ticks, today's date, the balance, the streak bar, the claim and doubled
// claim, the come-back panel with the bonus video, and each day's flash.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Builds the screen (hidden) under `canvas`; the home menu's daily button
// opens it.
engine::SceneObject* BuildDailyOffer(engine::SceneObject* canvas, UIManager* root);

}  // namespace screens
