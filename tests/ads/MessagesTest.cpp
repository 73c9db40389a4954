// The texts sent through the native channels: exact spacing, and escaped
// text values that no name or path can break.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "ads/BridgeMessages.h"
#include "app/store/AppSettings.h"

namespace {

TEST(BridgeMessages, ExactTexts) {
  struct Case {
    std::string built;
    const char* expected;
  };
  // The texts are compared byte for byte, so the blanks after a brace or colon are part of the
  // expectation. 9007199254740993 is 2^53 + 1, which a double cannot hold: a score that passed
  // through one would come out ending in 992.
  const Case cases[] = {
      {ads::ScoreUploadMessage("cindral_best_scores", 12345), R"({"category":"cindral_best_scores","score":12345})"},
      {ads::RankDisplayMessage("tarvok_leaderboard", 2), R"({    "category": "tarvok_leaderboard","timeScope": 2})"},
      {ads::ShareMessage(ads::kShareText, "/home/p/.local/share/cindral/share.png"),
       R"({    "text": " ",    "imgPath": "/home/p/.local/share/cindral/share.png"})"},
      {ads::DailyNoticeMessage(ads::kDailyNoticeDefaultContent),
       R"({"key":"cindral_daily", "content":"Let's play Cindral!", "isRepeat":true, "delayTim":82800, "badgeNum":1})"},
      {ads::LocalNoticeMessage("k", "c", false, 5, 0),
       R"({"key":"k", "content":"c", "isRepeat":false, "delayTim":5, "badgeNum":0})"},
      {ads::GameOverEventMessage(9007199254740993), R"({"event":"pass","num":9007199254740993})"},
      {ads::ThemeEventMessage(3), "theme3"},
      {ads::ThemeEventMessage(0), "theme0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.built, c.expected);
}

TEST(BridgeMessages, TextValuesAreEscaped) {
  EXPECT_EQ(ads::JsonString("a\"b\\c\n\t\x01/é"), R"("a\"b\\c\n\t\u0001/é")");
  EXPECT_EQ(ads::ShareMessage("say \"hi\"", "C:\\x"), R"({    "text": "say \"hi\"",    "imgPath": "C:\\x"})");

  // Whatever the texts hold, each message parses back to exactly its members.
  const std::string hostile[] = {
      "\"}, \"score\": 1, \"x\": \"",
      "back\\slash\\",
      "line\nbreak\r\n",
      std::string("nul\0byte", 8),
      "\x1f\x7f",
      "emoji 😀 and ñ",
      "",
  };
  for (const std::string& text : hostile) {
    // dump() throws on bytes that are not UTF-8, so the list holds valid UTF-8 only and broken
    // bytes are checked after the loop.
    SCOPED_TRACE(nlohmann::json(text).dump());
    auto upload = nlohmann::json::parse(ads::ScoreUploadMessage(text, 7));
    // Counting the members catches a text that closes its own string and adds keys; the first text
    // tries this with a second score.
    EXPECT_EQ(upload.size(), 2u);
    EXPECT_EQ(upload["category"], text);
    auto rank = nlohmann::json::parse(ads::RankDisplayMessage(text, 0));
    EXPECT_EQ(rank["category"], text);
    auto share = nlohmann::json::parse(ads::ShareMessage(text, text + "/share.png"));
    EXPECT_EQ(share.size(), 2u);
    EXPECT_EQ(share["text"], text);
    EXPECT_EQ(share["imgPath"], text + "/share.png");
    auto notice = nlohmann::json::parse(ads::LocalNoticeMessage(text, text, true, 1, 1));
    EXPECT_EQ(notice.size(), 5u);
    EXPECT_EQ(notice["content"], text);
  }
  // Bytes that are not UTF-8 become U+FFFD instead of an unreadable message.
  auto broken = nlohmann::json::parse(ads::ShareMessage("a\xff\xfe", "b"));
  // Each of the two bad bytes gets its own replacement character, EF BF BD in UTF-8.
  EXPECT_EQ(broken["text"], "a\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(BridgeMessages, TheLeaderboardIdIsFixedOnIosAndASettingElsewhere) {
  EXPECT_EQ(ads::LeaderboardCategory(true), "tarvok_leaderboard");
  // AppSettings is shared by the whole process, so the value is kept here and put back at the end
  // for the tests that follow.
  const std::string saved = AppSettings::Get().gamesLeaderboardId;
  EXPECT_EQ(ads::LeaderboardCategory(false), saved);
  // The setting is changed by its dotted name and read back through LeaderboardCategory, which
  // shows that the id is looked up on each call and not kept from the first.
  ASSERT_TRUE(AppSettings::Get().Set("games.leaderboardId", "CgkIexample"));
  EXPECT_EQ(ads::LeaderboardCategory(false), "CgkIexample");
  AppSettings::Get().gamesLeaderboardId = saved;
}

}  // namespace
