/*
 * Holds the build's settings in one shared object and lets them be overridden by name. A table
 * links each dotted name to the string member behind it; the settings file is read as JSON and
 * passes its entries one by one through the same setter that other callers use, so the last write
 * to a name wins.
 */
#include "app/store/AppSettings.h"

#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "platform/Platform.h"

AppSettings& AppSettings::Get() {
  static AppSettings s;
  return s;
}

// A setting missing from this table cannot be overridden. The pointers lead into this object, so
// writing through them changes the members directly.
std::map<std::string, std::string*> AppSettings::Fields() {
  return {{"games.leaderboardId", &gamesLeaderboardId}, {"remote.settingsUrl", &remoteSettingsUrl},
          {"store.applicationId", &storeApplicationId}, {"links.facebook", &facebookPage},
          {"links.instagram", &instagramPage},          {"links.twitter", &twitterPage},
          {"links.moreGames", &moreGamesPage},          {"support.email", &supportEmail},
          {"share.messengerUrl", &shareMessengerUrl},   {"leaderboard.url", &leaderboardUrl},
          {"leaderboard.key", &leaderboardKey},
          {"ads.enabled", &adsEnabled},                 {"ads.fillRate", &adsFillRate},
          {"ads.loadSeconds", &adsLoadSeconds},         {"ads.videoSeconds", &adsVideoSeconds},
          {"ads.showFailRate", &adsShowFailRate},       {"ads.bannerId", &adsBannerId},
          {"ads.interstitialId", &adsInterstitialId},   {"ads.rewardedId", &adsRewardedId},
          {"ads.rewardedPodId", &adsRewardedPodId},     {"consent.updateFails", &consentUpdateFails},
          {"analytics.url", &analyticsUrl},
          {"analytics.countryUrl", &analyticsCountryUrl},
          {"analytics.databaseUrl", &analyticsDatabaseUrl},
          {"analytics.dependencies", &analyticsDependencies},
          {"analytics.consent", &analyticsConsent},
          {"store.latestVersion", &storeLatestVersion},
          {"store.updateInProgress", &storeUpdateInProgress},
          {"store.updateCheckError", &storeUpdateCheckError},
          {"store.immediateUpdateError", &storeImmediateUpdateError},
          {"store.flexibleUpdateError", &storeFlexibleUpdateError},
          {"store.reviewRequestError", &storeReviewRequestError},
          {"store.reviewLaunchError", &storeReviewLaunchError}};
}

const char* AppSettings::AppVersion() { return CINDRAL_APP_VERSION; }

// The value is stored as text without a check: "ads.fillRate" with "0.5" keeps the string "0.5",
// and its reader has to interpret it.
bool AppSettings::Set(const std::string& name, const std::string& value) {
  auto fields = Fields();
  auto it = fields.find(name);
  if (it == fields.end()) return false;
  *it->second = value;
  return true;
}

void AppSettings::LoadFile(platform::Platform& platform, const std::string& path) {
  // Having no file is normal: the current values stay and nothing is logged.
  if (!platform.FileExists(path)) return;
  auto text = platform.ReadFile(path);
  // With exceptions turned off, bad JSON comes back as a discarded value. A failed read becomes
  // empty text, which is not valid JSON either, and so ends in the same error.
  auto doc = nlohmann::json::parse(text ? *text : std::string(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("The settings file " + path + " is not a JSON object; the built-in settings apply.");
    return;
  }
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    // The type test must come first, since get would throw on a non-string. An unquoted 0.5 is
    // therefore reported and skipped, while the other entries still apply. The warning gives the
    // name only, keeping the value out of the log.
    if (!it->is_string() || !Set(it.key(), it->get<std::string>()))
      engine::Log::Warning("The settings file names an unknown or non-text setting: " + it.key());
  }
}
