// The game screen's number forms.
#include <gtest/gtest.h>

#include "app/screens/GamePanel.h"

namespace {

TEST(PlayTimeLabel, WholeMinutesAndSecondsForAnyClock) {
  const std::pair<float, const char*> cases[] = {
      {0.f, "00:00"},
      {59.9f, "00:59"},
      {307.f, "05:07"},
      {6000.f, "100:00"},
      {-5.f, "00:00"},
      // A clock beyond what a long counts stops there instead of going negative.
      {1e30f, "153722867280912930:07"},
  };
  for (const auto& [seconds, text] : cases) EXPECT_EQ(GamePanel::FormatPlayTime(seconds), text) << seconds;
}

}  // namespace
