// Settings of the build that are not the player's: addresses and service
// keys. Each has a default here; a settings file in the data folder
// ("settings.json", one JSON object) and `--set NAME=VALUE` on the command
// line override them. Settings are never logged or shown. The store's salt
// is not one of them: it is part of the saved format, fixed when the game is
// built (see Storage).
#pragma once

#include <map>
#include <string>

namespace platform {
class Platform;
}

class AppSettings {
 public:
  static AppSettings& Get();

  // The games service's leaderboard id, sent with score uploads and the
  // leaderboard display through the native services channel.
  std::string gamesLeaderboardId = "cindral_best_scores";
  // Where the remote settings are fetched from; empty reads them from the
  // data folder's "remote-settings.json".
  std::string remoteSettingsUrl;
  // The leaderboard service's address (http://host:port); empty: no
  // service, and the leaderboard shows its local list.
  std::string leaderboardUrl;
  // The public key of the game's board at that service: 64 lower-case
  // hexadecimal digits.
  std::string leaderboardKey = "ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc";
  // The ads network: on or off ("true", "false"); the share of loads that
  // bring an ad (0 to 1); a load's delay and a rewarded video's length in
  // seconds; the share of shows that fail to open (0 to 1).
  std::string adsEnabled = "true";
  std::string adsFillRate = "1";
  std::string adsLoadSeconds = "2";
  std::string adsVideoSeconds = "10";
  std::string adsShowFailRate = "0";
  // The ad units of the banner, the interstitial, the rewarded video and the
  // second rewarded placement (coins on the result screen).
  std::string adsBannerId = "cindral-banner";
  std::string adsInterstitialId = "cindral-interstitial";
  std::string adsRewardedId = "cindral-rewarded";
  std::string adsRewardedPodId = "cindral-rewarded-coins";
  // The consent service's status request fails ("true"), as when it cannot
  // be reached.
  std::string consentUpdateFails = "false";
  // The app's id in the app store: the rating popup's top rating opens its
  // store page ("market://details?id=" and this id).
  std::string storeApplicationId = "com.cindral.game";
  // The maker's pages the settings screen links to, and its support
  // address. The social network page is also where the shared text points
  // and what a redirect opens unless its screen gives it another page.
  std::string facebookPage = "https://www.facebook.com/cindralgame";
  std::string instagramPage = "https://www.instagram.com/cindralgame";
  std::string twitterPage = "https://x.com/cindralgame";
  std::string moreGamesPage = "https://cindral.games/more";
  std::string supportEmail = "support@cindral.games";
  // The shop's share reward opens the messenger's share link: its "/" path
  // takes the text to share in the query key "text". (Its follow and like
  // rewards open the pages above.)
  std::string shareMessengerUrl = "https://wa.me";

  // Analytics: where each event's line is also posted (empty: only the data
  // folder's analytics.jsonl), the country lookup (a GET answering the
  // country code as plain text; empty: no lookup, the country stays
  // "Unknown"), the realtime database address the analytics client gets
  // when it has none, and what its dependency check answers ("Available",
  // or a failure: "Missing", "UpdateRequired", "Disabled", "Failed").
  std::string analyticsUrl;
  std::string analyticsCountryUrl;
  std::string analyticsDatabaseUrl;
  std::string analyticsDependencies = "Available";
  // The player's answer about analytics while the game has no consent
  // dialog of its own: "granted", "denied", or empty (not answered, so
  // nothing is kept or sent).
  std::string analyticsConsent;

  // The stand-in app store: the latest version it offers (empty: the app's
  // own, so no update), whether an update the app started earlier is still
  // in progress ("1"), and the error each step fails with (empty: it
  // succeeds; else an error name such as "NetworkError").
  std::string storeLatestVersion;
  std::string storeUpdateInProgress = "0";
  std::string storeUpdateCheckError;
  std::string storeImmediateUpdateError;
  std::string storeFlexibleUpdateError;
  std::string storeReviewRequestError;
  std::string storeReviewLaunchError;

  // The version of this build (the project's version in CMakeLists.txt).
  static const char* AppVersion();

  // Loads "<dataDir>/settings.json" when it exists. Unknown names are
  // reported; a damaged file is reported and ignored.
  void LoadFile(platform::Platform& platform, const std::string& path);
  // Sets one setting by name; false for an unknown name.
  bool Set(const std::string& name, const std::string& value);

 private:
  std::map<std::string, std::string*> Fields();
};
