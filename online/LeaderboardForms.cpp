/*
 * Shortens names and large numbers for display. Lengths count UTF-8 code points, not bytes, so a
 * cut never splits one.
 */
#include "online/LeaderboardForms.h"

#include <cmath>

namespace leaderboardforms {

namespace {

// UTF-8 continuation bytes have 10 as their top two bits, which the mask isolates.
bool Continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string Rounded(int64_t value, int64_t unit, const char* suffix) {
  // For example, 1500 in units of 1000 is 1.5 and gives "2K".
  const float q = static_cast<float>(value) / static_cast<float>(unit);
  // The "0" format rounds halves away from zero.
  return std::to_string(static_cast<int64_t>(std::round(q))) + suffix;
}

std::string Form(int64_t value, bool trillions) {
  // Negative values also end here and are written in full.
  if (value < 1000) return std::to_string(value);
  if (trillions && value >= 1'000'000'000'000) return Rounded(value, 1'000'000'000'000, "T");
  if (value >= 1'000'000'000) return Rounded(value, 1'000'000'000, "B");
  if (value >= 1'000'000) return Rounded(value, 1'000'000, "M");
  return Rounded(value, 1000, "K");
}

}  // namespace

size_t Characters(const std::string& s) {
  size_t n = 0;
  for (char c : s) n += Continuation(c) ? 0 : 1;
  return n;
}

std::string FirstCharacters(const std::string& s, size_t n) {
  size_t count = 0, i = 0;
  for (; i < s.size(); ++i) {
    if (!Continuation(s[i])) {
      // Stops at the start of the next character, so the last one kept has all its bytes.
      if (count == n) break;
      ++count;
    }
  }
  return s.substr(0, i);
}

std::string ShortenedName(const std::string& name) {
  if (name.empty()) return "---";
  // Exactly six characters stay whole.
  if (Characters(name) > 6) return FirstCharacters(name, 6) + "\xE2\x80\xA6";
  return name;
}

std::string ScoreForm(int64_t value) { return Form(value, false); }

std::string BlockForm(int64_t value) { return Form(value, true); }

}  // namespace leaderboardforms
