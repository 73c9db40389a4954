/*
 * Supplies inert default bodies, leaving AdsCallback for a derived channel to define.
 */
#include "ads/KelmarAds.h"

std::string KelmarAds::invokeAds(int /*type*/, const std::string& /*msg*/) {
  return {};
}

void KelmarAds::invokeAdsCallback(const std::string& /*msg*/) {}
