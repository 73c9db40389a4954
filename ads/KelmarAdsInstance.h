// The scene's ads channel: hands the native side's results to subscribers,
// keeps the interstitial frequency gate, and polls for the ad configuration.
// One instance lives for the whole run; a later copy removes itself.
//
// Subscribing for a result: add a handler to `mCallBack`, send the command,
// and in the handler check the type (and "true"), act, and remove the handler
// with the id that Add returned. A handler may remove itself while it runs.
#pragma once

#include <cstdint>
#include <string>

#include "ads/AdData.h"
#include "ads/KelmarAds.h"
#include "engine/Multicast.h"

class KelmarAdsInstance : public KelmarAds {
 public:
  using CallBack = engine::Multicast<int, const std::string&>;

  // The online parameter that holds the ad configuration, the command that
  // reads it, and the spacing of the requests (seconds of real time).
  static constexpr const char* kAdConfigKey = "tarvok_data";
  static constexpr int kAdConfigCommand = KA_GET_REMOTE_OLPARAMS;
  static constexpr float kAdConfigPollSeconds = 5.f;

  // Whether the gate counts as on an iPhone. Our builds (desktop, web) never
  // are; tests choose.
  static inline bool onIos = false;

  CallBack mCallBack;
  // An instance lives in this process; cleared when it is destroyed.
  static bool alreadyCreate;
  float checkTime = 0;       // real seconds to the next configuration request
  bool busyAdCheck = false;  // the configuration has arrived
  int64_t ngsTim = 0;        // seconds since 1970 UTC: last approval, or the start
  int ngsCount = 2;          // requests left in this cycle
  AdData adData;

  // Calls every subscriber with (type, msg).
  void AdsCallback(int type, const std::string& msg) override;

  // The interstitial frequency gate: whether an interstitial is due now.
  // Every request uses up one count of the cycle, approved or not. An
  // approval shows the wrapper's interstitial when one is ready.
  bool ShowNGS(bool isForce);
  // Starts a new cycle now.
  void ResetNgsCount();

  // True for a later copy, which removed itself.
  bool Duplicate() const { return duplicate_; }

  void OnCreated() override;
  void OnStarted() override;
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  bool duplicate_ = false;
};
