// The two number forms of the board and the screens around it.
#pragma once

#include <cstdint>
#include <string>

namespace numberformat {

// Plain up to 9,999, then truncated thousands, millions, billions or
// trillions: 9999, 10K, 999K, 1M, 12B, 3T.
std::string Short(int64_t n);
// Every digit, grouped in threes: 12,345,678.
std::string Grouped(int64_t v);
// Grouped digits below a million, then one decimal: 1,234 / 1.5M / 2B / 3T.
std::string Score(int64_t v);

}  // namespace numberformat
