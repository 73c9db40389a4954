// Pieces the layouts of the reward screens share (daily, shop, bonus,
// level-up, gift): the dimmed dialog with its ribbon, the balance pill and
// a tile face in a level's colour.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Visuals.h"

namespace engine {
class SceneObject;
}
class PopupController;

namespace screens::parts {

inline constexpr engine::Color kGold{1.f, 0.84f, 0.3f, 1};
inline constexpr engine::Color kSoft{0.82f, 0.86f, 1.f, 1};
inline constexpr engine::Color kInk{0.1f, 0.12f, 0.3f, 1};

// Under the stretched dialog object `panelObj`: the dim backdrop that takes
// the taps, the box (`dialog_box` at `size`, which should keep its 9 : 11
// shape) scaled for `popup`'s scale-in, and the ribbon with `title`.
// Returns the box.
engine::SceneObject* Dialog(engine::SceneObject* panelObj, PopupController* popup, const std::string& prefix,
                            engine::Vec2 size, const std::string& title);
// A dark pill with the gem and a label (returned) for a balance.
engine::TextVisual* BalancePill(engine::SceneObject* parent, const std::string& name, engine::Vec2 anchor,
                                engine::Vec2 pos, float width);
// A tile face of the level of `value` (2, 4, 8 ...) with the value's label
// in the board's short form (returned).
engine::TextVisual* Tile(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos, float size,
                         int64_t value);
// Colours `tile` (made by Tile) and its label for `value`.
void ShowTileValue(engine::SceneObject* tile, int64_t value);
// A label of `key` in the selected language, with `args` in its places
// ("DAY {0}"), following the language when it changes.
engine::TextVisual* Words(engine::SceneObject* o, const std::string& key, std::vector<std::string> args, float size,
                          engine::Color c, bool bold = true);
// `n` after the sign or letter `lead` ("+25", "x3"). Built on the number:
// GCC 12 at -O2 wrongly warns about a literal + a number's text.
std::string Lead(char lead, int64_t n);
// The power-up glyph of the hint, hammer and undo, on a small round base.
engine::SceneObject* PowerUpBadge(engine::SceneObject* parent, const std::string& name, engine::Vec2 pos, float size,
                                  const char* icon);

}  // namespace screens::parts
