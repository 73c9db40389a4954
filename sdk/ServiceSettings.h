// The build's settings of the ads network and the consent service, read
// from AppSettings. A value that does not read (or lies outside its range)
// keeps its default, with a warning naming the setting.
#pragma once

#include "sdk/ConsentService.h"
#include "sdk/SimulatedAds.h"

namespace sdk {

bool AdsEnabledSetting();
AdNetworkSettings AdNetworkSetting();
ConsentSettings ConsentSetting();

}  // namespace sdk
