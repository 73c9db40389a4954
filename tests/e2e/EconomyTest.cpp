// A player's week through the real program: the loading screen's first-
// launch bonus, a daily reward claimed on seven days in a row (the script
// moves the calendar on), a pack bought in the shop and its cooldown, then a
// merge into a three-digit block that brings up the bonus needle, stopped
// for gems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;
using json = nlohmann::json;

namespace {

std::string At(double t, const std::string& what) {
  char time[32];
  std::snprintf(time, sizeof time, "at %.2f ", t);
  return time + what + "\n";
}

std::vector<int> Stocks(const json& dump) {
  const json& p = dump["prefs"];
  return {p.value("LightTip", 0), p.value("RemoveTip", 0), p.value("UndoTip", 0)};
}

TEST(Economy, AWeekOfDailyRewardsAPackAndTheBonusNeedle) {
  TempDir dir;
  const std::string d = dir.Path().string();
  // Past the tutorial, with a kept board: six 16s down column 0 among 4s and
  // 8s that pair with nothing near them.
  std::string board = "[3,3,3,3,3,3,1";
  for (int x = 1; x < 5; ++x)
    for (int y = 0; y < 7; ++y) board += "," + std::to_string(1 + (x + y) % 2);
  board += "]";
  std::string s = "clock 2026-03-10 09:00:00 UTC+01:00\npref int IsGuide1 0\n";
  s += "entry useInfo {\"guideStep\":4,\"lastGames\":" + board + "}\n";
  // The loading screen hands over at 4.5 s; a claim a day for seven days.
  double t = 5.0;
  for (int day = 1; day <= 7; ++day) {
    if (day > 1) s += At(t - 0.2, "clock +1 days");
    s += At(t, "tap DailyButton");
    s += At(t + 0.6, "tap ClaimButton");
    if (day == 1 || day == 7) s += At(t + 0.9, "dump " + d + "/day" + std::to_string(day) + ".json");
    s += At(t + 2.4, "tap DailyCloseButton");
    t += 3.0;
  }
  // The shop: the Beginner pack, then the Expert one during the cooldown.
  s += At(t, "tap ShopButton");
  s += At(t + 0.6, "tap BuyPack0");
  s += At(t + 0.9, "tap BuyPack1");
  s += At(t + 1.2, "dump " + d + "/shop.json");
  s += At(t + 1.5, "tap ShopCloseButton");
  t += 2.0;
  // The game: the six 16s merge into a 128.
  s += At(t, "tap PlayButton");
  t += 1.5;
  s += At(t, "down cell 0 0");
  for (int y = 1; y < 6; ++y) s += At(t + 0.05 * y, "move cell 0 " + std::to_string(y));
  s += At(t + 0.4, "up cell 0 5");
  s += At(t + 2.5, "dump " + d + "/needle.json");
  s += At(t + 2.7, "tap BonusTapButton");
  s += At(t + 3.0, "dump " + d + "/won.json");
  WriteAll(dir / "s.txt", s);
  auto r = RunGame("--headless --seed 7 --data-dir " + dir / "data" + " --script " + dir / "s.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;

  // Day 1: ten gems over the first-launch power-ups.
  const json day1 = ReadJson(dir / "day1.json");
  EXPECT_EQ(day1["prefs"]["Coins"], 10);
  EXPECT_EQ(Stocks(day1), (std::vector<int>{3, 2, 3}));
  EXPECT_EQ(day1["prefs"]["TotalDaysClaimed"], 1);
  EXPECT_EQ(day1["clock"].get<std::string>().substr(0, 10), "2026-03-10");
  EXPECT_NE(std::find(day1["visible"].begin(), day1["visible"].end(), "DailyOffer"), day1["visible"].end());

  // Day 7: the six rows' 685 gems and power-ups, and one of the two bonuses.
  const json day7 = ReadJson(dir / "day7.json");
  EXPECT_EQ(day7["clock"].get<std::string>().substr(0, 10), "2026-03-16");
  EXPECT_EQ(day7["prefs"]["TotalDaysClaimed"], 7);
  EXPECT_EQ(day7["prefs"]["SelectedDailyReward"], 777);
  const int week = day7["prefs"]["Coins"].get<int>();
  const std::vector<int> stocks = Stocks(day7);
  EXPECT_TRUE((week == 935 && stocks == std::vector<int>{6, 6, 6}) ||
              (week == 1185 && stocks == std::vector<int>{7, 7, 7}))
      << week;

  // The Beginner pack is paid; the Expert one waits for the cooldown.
  const json shop = ReadJson(dir / "shop.json");
  EXPECT_EQ(shop["prefs"]["Coins"], week - 500);
  EXPECT_EQ(Stocks(shop), (std::vector<int>{stocks[0] + 3, stocks[1] + 2, stocks[2] + 2}));
  EXPECT_TRUE(shop["prefs"].contains("PurchasePowerupCooldown"));

  // The merge's 128 is a new digit: the needle, then its gems.
  const json needle = ReadJson(dir / "needle.json");
  EXPECT_EQ(needle["prefs"]["HighestBlockValue"], 128);
  EXPECT_NE(std::find(needle["visible"].begin(), needle["visible"].end(), "BonusPanel"), needle["visible"].end());
  const int won = ReadJson(dir / "won.json")["prefs"]["Coins"].get<int>() - needle["prefs"]["Coins"].get<int>();
  EXPECT_TRUE(won % 20 == 0 && won >= 20 && won <= 140) << won;
}

}  // namespace
