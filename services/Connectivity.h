// Whether the game can reach the network, as the connectivity checks ask
// it. By default the platform's word (a browser's online flag; on the
// desktop, online unless CINDRAL_OFFLINE=1); the program may set a probe
// that asks a service of ours, as the desktop does with the leaderboard's
// health address.
#pragma once

#include <functional>
#include <string>

#include "sdk/Pending.h"

namespace connectivity {

using Probe = std::function<sdk::PendingPtr<bool>()>;

void SetProbe(Probe probe);
// One check; answered on the frame loop (at once for the platform's word).
sdk::PendingPtr<bool> Check();
// Online when the platform says so and a GET of `url` answers 200 to 299.
Probe HealthProbe(std::string url);

}  // namespace connectivity
