// Escaping text for a web address.
#pragma once

#include <string>

namespace engine {

// Every byte of `text` but the unreserved letters, digits and "-_.~" as a
// percent sign and two upper-case hex digits, so the text can stand in a
// query value: a space becomes "%20", a line break "%0A", UTF-8 goes byte by
// byte.
std::string EscapeUrl(const std::string& text);

}  // namespace engine
