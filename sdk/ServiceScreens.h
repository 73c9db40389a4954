// Whether a screen of an outside service (a full-screen ad, the consent
// form) covers the game now. While one does, the game's back key and board
// wait: the service's screen takes the player's input, as a kit's own
// screen does on a phone.
//
// The services' screens speak the game's language: their English texts go
// through the translator the game sets (with "{0}", "{1}", … for numbers).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace sdk {

bool ServiceScreenCovers();
// The screen `who` covers the game or no longer does (frame loop).
void SetServiceScreen(const void* who, bool covers);

using Translator = std::function<std::string(const std::string& english, const std::vector<std::string>& args)>;
// The game's translator; without one, the English text with its numbers.
void SetTranslator(Translator translator);
std::string Say(const std::string& english, const std::vector<std::string>& args = {});

}  // namespace sdk
