#include "sdk/PlayerConsent.h"

#include <atomic>
#include <cstdint>

namespace sdk {
namespace {

// The answer in one word, so a reader on another thread never sees half of
// a change: the answer in the low bits, then one bit per purpose.
std::atomic<uint32_t> packed{0};
constexpr uint32_t kAdsBit = 1u << 8, kAnalyticsBit = 1u << 9;

uint32_t Pack(const ConsentChoice& c) {
  return static_cast<uint32_t>(c.answer) | (c.personalisedAds ? kAdsBit : 0) | (c.analytics ? kAnalyticsBit : 0);
}

ConsentChoice Unpack(uint32_t v) {
  return {static_cast<ConsentAnswer>(v & 0xFF), (v & kAdsBit) != 0, (v & kAnalyticsBit) != 0};
}

}  // namespace

bool PlayerConsent::Answered() {
  return Current().answer != ConsentAnswer::None;
}

bool PlayerConsent::AllowsAnalytics() {
  const ConsentChoice c = Current();
  return c.answer != ConsentAnswer::None && c.analytics;
}

bool PlayerConsent::AllowsPersonalisedAds() {
  const ConsentChoice c = Current();
  return c.answer != ConsentAnswer::None && c.personalisedAds;
}

ConsentChoice PlayerConsent::Current() {
  return Unpack(packed.load());
}

void PlayerConsent::Set(const ConsentChoice& choice) {
  // An unanswered consent allows nothing, whatever the flags say.
  const ConsentChoice kept = choice.answer == ConsentAnswer::None ? ConsentChoice{} : choice;
  if (packed.exchange(Pack(kept)) != Pack(kept)) Changed()();
}

engine::Multicast<>& PlayerConsent::Changed() {
  static engine::Multicast<> changed;
  return changed;
}

const char* PlayerConsent::Name(ConsentAnswer answer) {
  switch (answer) {
    case ConsentAnswer::Accepted:
      return "accepted";
    case ConsentAnswer::Rejected:
      return "rejected";
    case ConsentAnswer::Chosen:
      return "chosen";
    case ConsentAnswer::None:
      break;
  }
  return "none";
}

ConsentAnswer PlayerConsent::FromName(const std::string& name) {
  for (ConsentAnswer a : {ConsentAnswer::Accepted, ConsentAnswer::Rejected, ConsentAnswer::Chosen})
    if (name == Name(a)) return a;
  return ConsentAnswer::None;
}

}  // namespace sdk
