/*
 * Seeds the global generator from the caller's number or, for -1, from an identifier hash plus a
 * clock part.
 */
#include "app/shell/RandomReseed.h"

#include <cstdint>
#include <cstdlib>

#include "engine/Random.h"
#include "engine/WallClock.h"

void ReseedRandom(int seed) {
  if (seed != -1) {
    engine::Random::InitState(seed);
    return;
  }
  const int64_t hash = std::llabs(static_cast<int64_t>(engine::Uuid::New().HashCode()));
  const int64_t ticks = engine::WallClock::LocalTicks();
  // Gives 0 to 9999: ticks ending in 1234567 leave 234567, then 2345.
  const int64_t clockPart = (ticks % 1000000) / 100;
  engine::Random::InitState(static_cast<int32_t>(static_cast<uint32_t>(hash + clockPart)));
}
