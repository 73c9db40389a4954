// The iPhone's review prompt, which this game never runs on: nothing to do.
#pragma once

class iOSInAppReview {
 public:
  static void ShowReview() {}
};
