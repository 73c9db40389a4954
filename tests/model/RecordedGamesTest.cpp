// The recorded games of tests/model/games give their recorded verdict and
// final state in this build (GCC with sanitizers and at -O2, Clang, and the
// web build through cindral-replay-check under node).
#include <gtest/gtest.h>

#include "tests/model/RecordedGames.h"

TEST(RecordedGames, EachComesOutAsRecorded) {
  const std::vector<recorded::Check> checks = recorded::CheckAll(CINDRAL_RECORDED_GAMES);
  ASSERT_FALSE(checks.empty()) << "no recorded games in " << CINDRAL_RECORDED_GAMES;
  for (const recorded::Check& c : checks) EXPECT_TRUE(c.same) << c.name << ": " << c.detail;
}
