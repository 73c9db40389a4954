// The analytics sender, one for the whole run: it checks the analytics
// service's dependencies, switches crash reports on, gives both services the
// player's id, sends "App_Started" and the progress snapshot
// "log_user_game_data", and looks the player's country up once (not before
// the player allows analytics: the lookup itself tells a service about the
// player).
//
// Until the check has succeeded every event is dropped (not queued); after a
// failed check none is ever sent. Whether anything is kept or sent at all is
// the player's answer about analytics, which this hands to both services
// whenever it changes: at once when the player changes it, and every frame
// for an answer that comes another way.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "sdk/Analytics.h"

class AnalyticsManager : public engine::Component {
 public:
  // The tag of the event lines in the log.
  static constexpr const char* kTag = "[Cindral Analytics]";
  static constexpr const char* kUnknown = "Unknown";

  static AnalyticsManager* Instance;

  bool analyticsInitialized = false;
  std::string userCountry = kUnknown;
  float sessionStartTime = 0;  // real seconds since start-up, at creation
  std::string userId = kUnknown;
  // The identity component's restore step (AuthSet): answers the text its
  // guest id label shows afterwards, or nothing when the component or the
  // label is missing. Set by the scene.
  std::function<std::optional<std::string>()> authManager;
  // The services; the run's current ones unless set before creation.
  sdk::AnalyticsService* analytics = nullptr;
  sdk::CrashReporter* crashReporter = nullptr;

  // Sends a parameterless event once the check has succeeded.
  void LogEvent(const std::string& eventName);
  // Sends the progress snapshot once the check has succeeded.
  void LogUserGameData(int level, int highestCombo, int diamonds, int hammer, int hint, int undo, int rescue);
  // One country lookup, sent once the player allows analytics.
  engine::Routine GetUserCountry();

  // Whether this is a later copy, which removed itself.
  bool Duplicate() const { return duplicate_; }

  void OnCreated() override;
  void OnFrame() override;
  void OnDestroyed() override;

  // "YYYY-MM-DDTHH:MM:SS" of the wall clock's UTC now.
  static std::string LastAccessNow();

 private:
  engine::Routine Initialize();
  void PassConsent();
  double SessionSeconds() const;

  bool duplicate_ = false;
  std::optional<sdk::AnalyticsConsent> consent_;
  int consentHandler_ = 0;
};
