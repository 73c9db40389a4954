#include "board/model/RandomStream.h"

namespace model {

uint64_t MixSeed(uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

RandomStream::RandomStream(uint64_t seed) {
  // The seed picks both the starting state and the stream (an odd
  // increment), the way PCG's reference seeding does.
  increment_ = (MixSeed(seed ^ 0x5851F42D4C957F2DULL) << 1) | 1u;
  state_ = 0;
  Next();
  state_ += MixSeed(seed);
  Next();
}

uint32_t RandomStream::Next() {
  const uint64_t old = state_;
  state_ = old * 6364136223846793005ULL + increment_;
  const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
  const auto rot = static_cast<uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

uint32_t RandomStream::Below(uint32_t n) {
  if (n == 0) return 0;
  // 2^32 mod n: the outputs below it are the surplus of the last, partial
  // round of 0 .. n - 1.
  const uint32_t threshold = (0u - n) % n;
  for (;;) {
    const uint32_t r = Next();
    if (r >= threshold) return r % n;
  }
}

}  // namespace model
