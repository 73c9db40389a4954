// The ads channel to the app's native side: one synchronous command call
// (a command code and a text; a text answers) and one entry point for the
// native side's reports.
//
// The builds we ship have no native side: the channel answers every command
// with "" and does nothing, and reports are ignored. Callers still send their
// commands at their moments, so a native side can be put behind `invokeAds`
// (a derived channel) without changing them.
#pragma once

#include <string>

#include "engine/SceneObject.h"

class KelmarAds : public engine::Component {
 public:
  // Command codes.
  static constexpr int KA_INIT = 100;
  static constexpr int KA_SHOW_BANNER = 101;
  static constexpr int KA_HIDE_BANNER = 102;
  static constexpr int KA_SET_BANNER_PEC = 103;
  static constexpr int KA_IS_NGS_CACHE = 104;  // answers "true" when an interstitial is loaded
  static constexpr int KA_SHOW_NGS = 105;      // reports KA_IG_NGS when done
  static constexpr int KA_IS_AV_CACHE = 106;   // answers "true" when a rewarded video is loaded
  static constexpr int KA_SHOW_AV = 107;       // reports KA_IG_RV, "true" when the reward is earned
  static constexpr int KA_ADD_UM_EVENT = 109;  // an analytics event (the message)
  static constexpr int KA_START_UM_LEVEL = 110;
  static constexpr int KA_FAIL_UM_LEVEL = 111;
  static constexpr int KA_END_UM_LEVEL = 112;
  static constexpr int KA_GET_UM_OLPARAMS = 113;  // an online parameter by key; "" when none
  static constexpr int KA_ADD_UM_CALEVENT = 114;
  static constexpr int KA_LEAVE_GAME = 115;
  static constexpr int KA_GET_REMOTE_OLPARAMS = 200;  // the same from the remote-configuration service

  // Report types.
  static constexpr int KA_IG_NGS = 0;  // interstitial finished
  static constexpr int KA_IG_RV = 1;   // rewarded video finished; "true" when the reward is earned

  // Sends command `type` with text `msg`; returns the answer ("" for none).
  virtual std::string invokeAds(int type, const std::string& msg);
  // Where the native side reports a result.
  virtual void invokeAdsCallback(const std::string& msg);
  // Hands a result (type, message) to the game.
  virtual void AdsCallback(int type, const std::string& msg) = 0;
};
