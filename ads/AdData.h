// The ad frequency configuration: a plain record that the ads channel's
// online parameter fills from a JSON text whose keys are the field names.
#pragma once

#include <string>

struct AdData {
  bool busyAd = false;  // the screens consult the interstitial gate only when set
  bool isReview = false;
  int reviewTim = 1;
  int ngsCount = 3;    // requests per cycle of the gate
  int minNgsTim = 60;  // seconds: least spacing of two approvals
  int ngsTim = 240;    // seconds: spacing that always suffices
  bool banner = false;
  int rankScope = 0;  // time scope of the leaderboard display message
  int gameAdLevel = 99999;
  int randomPauseAd = -1;
  int gameExtraLevel = 0;
  int gameStartTipDeltaTime = 31;
  int gameAddTipDeltaTime = 30;
  int gameMaxTipDeltaTime = 180;
  bool refreshDaily = false;
  bool tipAv = false;

  // Reads the fields that `text` names over this record. A text that is not
  // a JSON object changes nothing and answers false; a field of the wrong
  // type keeps its value. Both are logged; unknown keys are ignored.
  bool FromJson(const std::string& text);
  // Every field, in declaration order.
  std::string ToJson() const;

  bool operator==(const AdData&) const = default;
};
