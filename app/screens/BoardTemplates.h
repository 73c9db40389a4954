// Templates of the board's views: "prefabs/dot" (a tile) and "prefabs/line"
// (a link segment).
#pragma once

namespace screens {
// Loads the sprites the templates draw with and registers both templates.
void RegisterBoardTemplates();
}  // namespace screens
