// What the economy adds to the home menu: the highest block, the next one
// and the player level on a plate, the balance that opens the shop, the
// glow of the daily gift, and the digit panel the home page opens when the
// highest block has gained a digit.
#pragma once

namespace engine {
class SceneObject;
}
class UIManager;

namespace screens {

// Adds the home page and its digit panel to the home menu `menu` (built
// before).
void BuildHomePage(engine::SceneObject* menu, UIManager* root);

}  // namespace screens
