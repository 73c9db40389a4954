// Values for the store's 32-bit integer keys (the coin balance, the stocks,
// the shown score). A sum or a score beyond their range stops at the nearest
// limit instead of wrapping round: a grant to a full balance keeps it full,
// and a score of 2^31 or more is kept as the largest value.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

namespace IntKey {

inline int Saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// `value` + `amount`; the sum is taken in 64 bits, so it cannot overflow.
inline int Add(int value, int64_t amount) {
  const int64_t limit = std::numeric_limits<int64_t>::max() / 2;
  return Saturate(static_cast<int64_t>(value) + std::clamp<int64_t>(amount, -limit, limit));
}

}  // namespace IntKey
