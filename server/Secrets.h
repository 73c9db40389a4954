// Fresh player ids and tokens from the kernel's random source, and the
// hash under which a token is stored (the database never holds a token).
#pragma once

#include <string>

namespace leaderboard {

// A random identifier: 32 lower-case hex digits in groups of 8-4-4-4-12.
std::string NewPlayerId();
// 32 random bytes as 64 lower-case hex digits.
std::string NewToken();
// SHA-256 of the token, as 64 hex digits.
std::string TokenHash(const std::string& token);
// Whether `token` has the form NewToken gives.
bool IsTokenForm(const std::string& token);

}  // namespace leaderboard
