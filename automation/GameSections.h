// The live game's parts of the state dump ("board", "score") and where the
// script's board cells are.
#pragma once

namespace automation {
void RegisterGameSections();
}
