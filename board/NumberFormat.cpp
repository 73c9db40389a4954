/*
 * Turns 64-bit counts into display text. Short truncates by integer division, while Score rounds
 * to a tenth and falls back on Grouped for small values.
 */
#include "board/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace numberformat {
namespace {

std::string FormatOneDecimal(double v) {
  const double r = std::round(v * 10.0) / 10.0;
  char buf[64];
  // A whole result drops its decimal: 2.04 rounds to 2 and prints as 2, not 2.0.
  if (r == std::floor(r))
    std::snprintf(buf, sizeof buf, "%.0f", r);
  else
    std::snprintf(buf, sizeof buf, "%.1f", r);
  return buf;
}

}  // namespace

std::string Grouped(int64_t v) {
  // Negating as unsigned keeps the lowest int64_t valid, whose magnitude no int64_t can hold.
  const uint64_t mag = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  const std::string digits = std::to_string(mag);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in where a multiple of three digits remains: 1234567 gets them at i = 1 and 4.
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  if (v < 0) out.insert(out.begin(), '-');
  return out;
}

std::string Short(int64_t n) {
  if (n <= 9999) return std::to_string(n);
  // Truncated, so 19999 shows as 19K.
  if (n <= 999999) return std::to_string(n / 1000) + "K";
  if (n <= 999999999) return std::to_string(n / 1000000) + "M";
  if (n <= 999999999999LL) return std::to_string(n / 1000000000) + "B";
  return std::to_string(n / 1000000000000LL) + "T";
}

std::string Score(int64_t v) {
  if (v < 1000000) return Grouped(v);
  // The unit is chosen after rounding to a tenth: 999.95M shows as 1B.
  if (v < 999950000) return FormatOneDecimal(static_cast<double>(v) / 1e6) + "M";
  if (v < 999950000000LL) return FormatOneDecimal(static_cast<double>(v) / 1e9) + "B";
  return FormatOneDecimal(static_cast<double>(v) / 1e12) + "T";
}

}  // namespace numberformat
