// Stored JSON texts (the preference store, the player record, the kept board,
// the settings) are flat: two levels of nesting at most. Deeper nesting only
// comes from damage or a hand edit, and copying or walking such a value
// recursively can run out of stack, so readers refuse it before they build it.
#pragma once

#include <string>

namespace engine {

inline constexpr int kMaxStoredJsonDepth = 8;

// Whether `text` is JSON whose arrays and objects nest at most `maxDepth`
// deep. False also when the text is not JSON. Builds nothing.
bool JsonNestsWithin(const std::string& text, int maxDepth = kMaxStoredJsonDepth);

}  // namespace engine
