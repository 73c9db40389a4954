/*
 * Joins fixed text, numbers and escaped strings by hand instead of dumping a JSON object, which
 * keeps spacing and key order exactly as written. JsonString adds the surrounding quotes itself,
 * so the literals next to it must not contain them.
 */
#include "ads/BridgeMessages.h"

#include <nlohmann/json.hpp>

#include "app/store/AppSettings.h"

namespace ads {

std::string JsonString(const std::string& text) {
  // An indent of -1 gives a single line, and `false` leaves non-ASCII characters as UTF-8. With
  // the default error handler, dump would throw on invalid UTF-8.
  return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string ScoreUploadMessage(const std::string& category, int64_t score) {
  return "{\"category\":" + JsonString(category) + ",\"score\":" + std::to_string(score) + "}";
}

std::string RankDisplayMessage(const std::string& category, int timeScope) {
  return "{    \"category\": " + JsonString(category) + ",\"timeScope\": " + std::to_string(timeScope) + "}";
}

std::string ShareMessage(const std::string& text, const std::string& imgPath) {
  return "{    \"text\": " + JsonString(text) + ",    \"imgPath\": " + JsonString(imgPath) + "}";
}

std::string LocalNoticeMessage(const std::string& key, const std::string& content, bool isRepeat, int delayTim,
                               int badgeNum) {
  return "{\"key\":" + JsonString(key) + ", \"content\":" + JsonString(content) +
         ", \"isRepeat\":" + (isRepeat ? "true" : "false") + ", \"delayTim\":" + std::to_string(delayTim) +
         ", \"badgeNum\":" + std::to_string(badgeNum) + "}";
}

std::string DailyNoticeMessage(const std::string& content) {
  return LocalNoticeMessage(kDailyNoticeKey, content, true, kDailyNoticeDelaySeconds, 1);
}

std::string GameOverEventMessage(int64_t best) {
  return "{\"event\":\"pass\",\"num\":" + std::to_string(best) + "}";
}

// Plain text rather than JSON: theme 3 gives theme3.
std::string ThemeEventMessage(int theme) {
  return "theme" + std::to_string(theme);
}

std::string LeaderboardCategory(bool onIos) {
  // The setting is looked up on each call and not kept here.
  return onIos ? "tarvok_leaderboard" : AppSettings::Get().gamesLeaderboardId;
}

}  // namespace ads
