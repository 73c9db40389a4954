// What the service accepts from a client: board keys, player ids, display
// names and scores. Each check answers with the message a 400 carries, or
// nothing when the value is good.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace leaderboard {

// Scores are exact integers in JSON (doubles hold every integer below 2^53).
inline constexpr int64_t kMaxScore = (int64_t{1} << 53) - 1;
inline constexpr size_t kMaxNameCharacters = 64;
// Board keys are 64 lower-case hexadecimal digits.
bool IsBoardKey(const std::string& key);
// Player ids are the 36-character identifiers the service hands out.
bool IsPlayerId(const std::string& id);

// A display name: 1 to 64 characters of UTF-8 text with at least one that
// shows (not only blanks, zero-width characters or combining marks),
// without control characters, line and paragraph separators, or direction
// embeddings, overrides and isolates.
std::optional<std::string> CheckName(const nlohmann::json& name);
// A whole number from 0 to kMaxScore.
std::optional<std::string> CheckScore(const nlohmann::json& score);

}  // namespace leaderboard
