/*
 * Turns the texts of AppSettings into typed values for ads and consent. The struct readers start
 * from a default-constructed struct and hand its own default on as the fallback, so a refused text
 * leaves that field as it was. Flag and Number do the strict reading and log what they refuse.
 */
#include "sdk/ServiceSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/store/AppSettings.h"
#include "engine/Log.h"

namespace sdk {
namespace {

bool Flag(const char* name, const std::string& text, bool fallback) {
  if (text == "true") return true;
  if (text == "false") return false;
  engine::Log::Warning(std::string("The setting ") + name + " must be true or false, not \"" + text + "\"; it stays " +
                       (fallback ? "true" : "false") + ".");
  return fallback;
}

double Number(const char* name, const std::string& text, double low, double high, double fallback) {
  // strtod sets errno on overflow but never clears it, so a value left by an earlier call would
  // refuse a good number.
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // For "2s" strtod stops at the "s", so *end is not 0 and the text is refused. An empty text
  // reads as 0 with *end at 0, hence its own test. NaN would slip past both range comparisons.
  if (text.empty() || errno != 0 || *end != 0 || !std::isfinite(v) || v < low || v > high) {
    engine::Log::Warning(std::string("The setting ") + name + " must be a number from " + std::to_string(low) +
                         " to " + std::to_string(high) + ", not \"" + text + "\"; it stays " +
                         std::to_string(fallback) + ".");
    return fallback;
  }
  return v;
}

}  // namespace

bool AdsEnabledSetting() {
  return Flag("ads.enabled", AppSettings::Get().adsEnabled, true);
}

AdNetworkSettings AdNetworkSetting() {
  const AppSettings& s = AppSettings::Get();
  AdNetworkSettings n;
  n.fillRate = Number("ads.fillRate", s.adsFillRate, 0, 1, n.fillRate);
  n.loadSeconds = Number("ads.loadSeconds", s.adsLoadSeconds, 0, 600, n.loadSeconds);
  n.videoSeconds = Number("ads.videoSeconds", s.adsVideoSeconds, 1, 600, n.videoSeconds);
  n.showFailRate = Number("ads.showFailRate", s.adsShowFailRate, 0, 1, n.showFailRate);
  return n;
}

ConsentSettings ConsentSetting() {
  ConsentSettings c;
  c.updateFails = Flag("consent.updateFails", AppSettings::Get().consentUpdateFails, false);
  return c;
}

}  // namespace sdk
