// How the leaderboard writes names and numbers: names cut to six
// characters, scores and blocks in a rounded short form (1K, 2M), and the
// table the other players' block column is drawn from.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace leaderboardforms {

// "---" for an empty name; past 6 characters the first 6 and "…".
std::string ShortenedName(const std::string& name);
// Plain below 1000, then the quotient by 1000 (K), 1,000,000 (M) or
// 1,000,000,000 (B) in single precision, rounded to a whole number.
std::string ScoreForm(int64_t value);
// The same with trillions (T) as well.
std::string BlockForm(int64_t value);

// The blocks a row of another player shows: 2^9 to 2^24.
inline constexpr std::array<int64_t, 16> kRandomBlocks = {
    512, 1024, 2048, 4096, 8192, 16384, 32768, 65536, 131072, 262144, 524288, 1048576, 2097152, 4194304, 8388608,
    16777216};

// The first `n` characters (not bytes) of UTF-8 text, and the count.
std::string FirstCharacters(const std::string& s, size_t n);
size_t Characters(const std::string& s);

}  // namespace leaderboardforms
