// The texts the screens hand to the native channels. Each JSON message is
// written with the exact spacing the native side expects; every text value is
// JSON-escaped, so no quote, backslash or control character in a name or a
// path can break the message.
#pragma once

#include <cstdint>
#include <string>

namespace ads {

// Score upload (KN_UPLOADSCORE): {"category":"ID","score":N}
std::string ScoreUploadMessage(const std::string& category, int64_t score);
// Leaderboard display (KN_SHOWRANK): {    "category": "ID","timeScope": N}
std::string RankDisplayMessage(const std::string& category, int timeScope);
// Share (KN_SHOWSHARE): {    "text": "T",    "imgPath": "P"}
std::string ShareMessage(const std::string& text, const std::string& imgPath);
// Local notification (KN_ADD_LOCALNOTICE):
// {"key":"K", "content":"C", "isRepeat":true, "delayTim":S, "badgeNum":N}
std::string LocalNoticeMessage(const std::string& key, const std::string& content, bool isRepeat, int delayTim,
                               int badgeNum);
// Game-over event (KA_ADD_UM_EVENT): {"event":"pass","num":N}
std::string GameOverEventMessage(int64_t best);
// Theme event (KA_ADD_UM_EVENT): "theme" and the theme number.
std::string ThemeEventMessage(int theme);

// The daily reminder of the home menu: repeating, 23 hours, badge 1.
constexpr const char* kDailyNoticeKey = "cindral_daily";
constexpr const char* kDailyNoticeDefaultContent = "Let's play Cindral!";
constexpr int kDailyNoticeDelaySeconds = 82800;
std::string DailyNoticeMessage(const std::string& content);

// The share message's text and the screenshot it sends.
constexpr const char* kShareText = " ";
constexpr const char* kShareImageName = "share.png";

// The leaderboard id of the messages: a fixed id on an iPhone, the games
// service's id (the setting "games.leaderboardId") elsewhere.
std::string LeaderboardCategory(bool onIos);

// A text as a JSON string literal, quotes included. Invalid UTF-8 becomes
// U+FFFD rather than breaking the message.
std::string JsonString(const std::string& text);

}  // namespace ads
