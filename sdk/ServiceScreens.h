// Whether a screen of an outside service (a full-screen ad, the consent
// form) covers the game now. While one does, the game's back key and board
// wait: the service's screen takes the player's input, as a kit's own
// screen does on a phone.
#pragma once

namespace sdk {

bool ServiceScreenCovers();
// The screen `who` covers the game or no longer does (frame loop).
void SetServiceScreen(const void* who, bool covers);

}  // namespace sdk
