// The game's own random stream: a permuted congruential generator (PCG32,
// 64 bits of state, 32-bit outputs) seeded per game. Every draw of a game's
// board comes from it and nothing else draws from it, so a game's seed and
// moves give the same boards on every compiler and machine: it is integer
// arithmetic only, with no standard-library distribution in between.
#pragma once

#include <cstdint>

namespace model {

class RandomStream {
 public:
  explicit RandomStream(uint64_t seed = 0);

  // The next 32 bits.
  uint32_t Next();
  // A uniform integer from 0 to n - 1, without the bias of a plain modulo
  // (draws that would favour the low values are drawn again); 0 for n = 0.
  uint32_t Below(uint32_t n);
  // A uniform integer from 0 to 99.
  int Percent() { return static_cast<int>(Below(100)); }

  // The generator's position, for comparing two runs.
  uint64_t State() const { return state_; }
  bool operator==(const RandomStream&) const = default;

 private:
  uint64_t state_ = 0;
  uint64_t increment_ = 1;
};

// SplitMix64: a seed scrambled into 64 well-mixed bits; also how the
// simulator derives one game's seed from the run's.
uint64_t MixSeed(uint64_t x);

}  // namespace model
