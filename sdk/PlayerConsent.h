// What the player answered in the consent dialog: the one place every part
// of the game asks before it personalises ads or collects anything about
// the player (analytics).
//
//   sdk::PlayerConsent::AllowsAnalytics()        analytics may write and send
//   sdk::PlayerConsent::AllowsPersonalisedAds()  ads may be chosen for the player
//   sdk::PlayerConsent::Answered()               the player has answered at all
//
// Until the player answers (a new install, before the dialog) every answer is
// no; a player who rejects gets no analytics and no personalised ads, and
// still every ad-free part of the game. The consent service (ConsentService)
// sets the answer when it reads the stored one at start-up and when the
// player answers; the queries may be asked from any thread.
#pragma once

#include <string>

#include "engine/Multicast.h"

namespace sdk {

enum class ConsentAnswer {
  None,      // not asked yet, or asked and not answered
  Accepted,  // "Accept all"
  Rejected,  // "Reject all"
  Chosen,    // "Manage": the player chose each purpose
};

struct ConsentChoice {
  ConsentAnswer answer = ConsentAnswer::None;
  bool personalisedAds = false;
  bool analytics = false;

  bool operator==(const ConsentChoice&) const = default;
  static ConsentChoice AcceptAll() { return {ConsentAnswer::Accepted, true, true}; }
  static ConsentChoice RejectAll() { return {ConsentAnswer::Rejected, false, false}; }
};

class PlayerConsent {
 public:
  static bool Answered();
  static bool AllowsAnalytics();
  static bool AllowsPersonalisedAds();
  static ConsentChoice Current();

  // Frame loop: the consent service's answer; the handlers of Changed() run
  // when it differs from the last one.
  static void Set(const ConsentChoice& choice);
  // Frame loop: runs after each change of the answer.
  static engine::Multicast<>& Changed();

  // "none", "accepted", "rejected", "chosen"; and back (None for any other text).
  static const char* Name(ConsentAnswer answer);
  static ConsentAnswer FromName(const std::string& name);
};

}  // namespace sdk
