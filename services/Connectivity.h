// Whether the device can reach the network, as the connectivity checks ask
// it: the platform's word (a browser's online flag; on the desktop, online
// unless CINDRAL_OFFLINE=1). Whether one of our services answers is not
// this question: the leaderboard's screens learn it from their own
// requests. Tests may set a probe that answers later.
#pragma once

#include <functional>

#include "sdk/Pending.h"

namespace connectivity {

using Probe = std::function<sdk::PendingPtr<bool>()>;

void SetProbe(Probe probe);
// One check; answered on the frame loop (at once for the platform's word).
sdk::PendingPtr<bool> Check();

}  // namespace connectivity
