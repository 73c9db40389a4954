/*
 * Supplies the game's random numbers and fresh identifiers from two separate sources. Random draws
 * from one process-wide xorshift generator, seeded from the system on first use and restarted by
 * InitState. Entropy draws from the system device, or from a seeded 64-bit engine while a fixed
 * seed is set, and feeds Uuid::New. The two share no state, so seeding one leaves the other as it
 * was.
 */
#include "engine/Random.h"

#include <cstdio>
#include <random>

namespace engine {
namespace {

// xorshift128 with a multiplicative seeding step.
struct XorShift128 {
  uint32_t x = 123456789, y = 362436069, z = 521288629, w = 88675123;
  void Seed(uint32_t seed) {
    x = seed;
    // The + 1 keeps the state from being all zero, which would yield only zeros: seed 0 gives y =
    // 1 and z = 1812433254.
    y = x * 1812433253u + 1u;
    z = y * 1812433253u + 1u;
    w = z * 1812433253u + 1u;
  }
  uint32_t Next() {
    // Needs the old x, so it is taken before the words move down.
    const uint32_t t = x ^ (x << 11);
    x = y;
    y = z;
    z = w;
    w = w ^ (w >> 19) ^ t ^ (t >> 8);
    return w;
  }
};

XorShift128& Gen() {
  static XorShift128 g = [] {
    XorShift128 s;
    s.Seed(static_cast<uint32_t>(std::random_device{}()));
    return s;
  }();
  return g;
}

struct EntropyState {
  bool fixed = false;
  std::mt19937_64 seeded;
  std::random_device device;
};
EntropyState& EState() {
  static EntropyState s;
  return s;
}

}  // namespace

void Random::InitState(int32_t seed) { Gen().Seed(static_cast<uint32_t>(seed)); }

uint32_t Random::NextUInt() { return Gen().Next(); }

float Random::value() {
  // 23 bits over 2^23 - 1 steps, so 0 and 1 are both reachable.
  return static_cast<float>(Gen().Next() & 0x7FFFFFu) / 8388607.0f;
}

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // Widened to 64 bits because the distance can exceed an int. Range(-2, 3) has span 5, so a draw
  // of 7 gives -2 + 2 = 0.
  const uint32_t span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - min);
  return static_cast<int>(static_cast<int64_t>(min) + Gen().Next() % span);
}

float Random::Range(float min, float max) { return min + (max - min) * value(); }

void Entropy::SetFixedSeed(uint64_t seed) {
  EState().fixed = true;
  EState().seeded.seed(seed);
}
void Entropy::UseSystem() { EState().fixed = false; }
bool Entropy::IsFixed() { return EState().fixed; }

uint64_t Entropy::Next64() {
  auto& s = EState();
  if (s.fixed) return s.seeded();
  // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
  return (static_cast<uint64_t>(s.device()) << 32) ^ s.device();
}

Uuid Uuid::New() {
  Uuid u;
  const uint64_t a = Entropy::Next64(), b = Entropy::Next64();
  for (int i = 0; i < 8; ++i) {
    u.bytes[i] = static_cast<uint8_t>(a >> (8 * i));
    u.bytes[8 + i] = static_cast<uint8_t>(b >> (8 * i));
  }
  // Only the high four bits change: 0xAB becomes 0x4B.
  u.bytes[6] = static_cast<uint8_t>((u.bytes[6] & 0x0F) | 0x40);  // version 4
  u.bytes[8] = static_cast<uint8_t>((u.bytes[8] & 0x3F) | 0x80);  // variant 1
  return u;
}

std::string Uuid::ToString() const {
  char buf[37];
  std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", bytes[0],
                bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8], bytes[9], bytes[10],
                bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return buf;
}

int32_t Uuid::HashCode() const {
  uint32_t h = 0;
  for (int w = 0; w < 4; ++w) {
    uint32_t word = 0;
    // Lowest byte first, whatever the machine's byte order.
    for (int i = 0; i < 4; ++i) word |= static_cast<uint32_t>(bytes[w * 4 + i]) << (8 * i);
    h ^= word;
  }
  return static_cast<int32_t>(h);
}

}  // namespace engine
