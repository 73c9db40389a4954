// Cooldown deadlines on the wall clock: kept as text, read back after a
// restart, and after the clock went back stored again as the cooldown's own
// length, which then runs out.
#include <gtest/gtest.h>

#include <string>

#include "economy/Cooldowns.h"
#include "engine/PreferenceStore.h"
#include "engine/WallClock.h"

namespace {

using engine::Prefs;
using engine::WallClock;

class CooldownsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefs().Reset();
    WallClock::SetLocal({2026, 3, 10, 12, 0, 0});
  }
  void TearDown() override {
    WallClock::Clear();
    Prefs().Reset();
  }
};

TEST_F(CooldownsTest, ADeadlineRunsOnTheWallClockAndNeverLongerThanItself) {
  const int64_t start = Cooldowns::Now();
  EXPECT_EQ(Cooldowns::Start("Cooldown_X", 300), start + 300);
  EXPECT_EQ(Prefs().GetString("Cooldown_X", ""), std::to_string(start + 300)) << "whole seconds since 1970, as text";
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 300);
  WallClock::Advance(299);
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 1);
  WallClock::Advance(1);
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 0);
  // The clock set back a day: the deadline is stored again as the
  // cooldown's length from now, once, and then runs out as any other.
  WallClock::Advance(-86400);
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 300);
  EXPECT_EQ(Cooldowns::Deadline("Cooldown_X"), Cooldowns::Now() + 300);
  WallClock::Advance(200);
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 100);
  WallClock::Advance(100);
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 0) << "a lock that never ends";
  // No deadline, or one that is not a number: none runs.
  const char* unreadable[] = {"", "soon", "12x", "99999999999999999999"};
  for (const char* text : unreadable) {
    Prefs().SetString("Cooldown_X", text);
    EXPECT_FALSE(Cooldowns::Deadline("Cooldown_X")) << text;
    EXPECT_EQ(Cooldowns::Remaining("Cooldown_X", 300), 0) << text;
  }
  EXPECT_EQ(Cooldowns::Remaining("Cooldown_Absent", 300), 0);
}

}  // namespace
