// The global pseudo-random generator of the game, and the entropy source
// behind fresh identifiers and reseeding. With a fixed seed (automation's
// --seed) both are deterministic, so two runs give the same results.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace engine {

class Random {
 public:
  // Restarts the sequence from a 32-bit seed.
  static void InitState(int32_t seed);
  // Uniform float in [0, 1], both ends included.
  static float value();
  // Uniform integer in [min, maxExclusive - 1]; min when the range is empty.
  static int Range(int min, int maxExclusive);
  // Uniform float in [min, max], both ends included.
  static float Range(float min, float max);
  static uint32_t NextUInt();
};

// Source of fresh randomness (identifiers, reseeding). Uses the operating
// system's generator unless a fixed seed was given.
class Entropy {
 public:
  static void SetFixedSeed(uint64_t seed);
  static void UseSystem();
  static bool IsFixed();
  static uint64_t Next64();
};

// A random 128-bit unique identifier (version 4).
struct Uuid {
  std::array<uint8_t, 16> bytes{};
  static Uuid New();
  // Lower-case text in the 8-4-4-4-12 form, 36 characters.
  std::string ToString() const;
  // 32-bit hash code (the four words combined); may be negative.
  int32_t HashCode() const;
};

}  // namespace engine
