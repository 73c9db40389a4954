/*
 * Player ids and tokens take the same path: RandomBytes fills a buffer on the stack and Hex spells
 * it out. When the random source fails, std::runtime_error leaves the function, so a partly filled
 * value is not returned.
 */
#include "server/Secrets.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <stdexcept>

extern "C" {
#include <sha2.h>
}

namespace leaderboard {
namespace {

void RandomBytes(uint8_t* out, size_t n) {
  // getrandom may give fewer bytes than asked, or stop for a signal, so the loop asks for the rest
  // until n have come.
  size_t got = 0;
  while (got < n) {
    const ssize_t r = getrandom(out + got, n - got, 0);
    if (r < 0) {
      if (errno == EINTR) continue;
      throw std::runtime_error("no random source");
    }
    got += static_cast<size_t>(r);
  }
}

std::string Hex(const uint8_t* b, size_t n) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  s.reserve(n * 2);
  for (size_t i = 0; i < n; ++i) {
    s.push_back(digits[b[i] >> 4]);
    s.push_back(digits[b[i] & 15]);
  }
  return s;
}

}  // namespace

std::string NewPlayerId() {
  uint8_t b[16];
  RandomBytes(b, sizeof b);
  // These two lines fix six of the 128 bits: 0xB7 in b[6] becomes 0x47, and 0xF3 in b[8] becomes
  // 0xB3.
  b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80);  // the standard variant
  const std::string h = Hex(b, sizeof b);
  return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20);
}

std::string NewToken() {
  uint8_t b[32];
  RandomBytes(b, sizeof b);
  return Hex(b, sizeof b);
}

std::string TokenHash(const std::string& token) {
  char out[SHA256_DIGEST_STRING_LENGTH];
  SHA256Data(reinterpret_cast<const uint8_t*>(token.data()), token.size(), out);
  return out;
}

bool IsTokenForm(const std::string& token) {
  if (token.size() != 64) return false;
  for (char c : token)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

}  // namespace leaderboard
