/*
 * Ties the analytics and crash services to the player's consent and holds events back until a
 * start-up check has passed. OnCreated claims the single instance, passes the consent on and
 * starts Initialize, which waits across frames for the dependency check and then sets
 * analyticsInitialized, the flag that LogEvent and LogUserGameData test. The country lookup runs
 * as its own routine and waits on consent_, which PassConsent refreshes from the change handler
 * and from OnFrame. Its result reaches the analytics service with the next progress snapshot.
 */
#include "services/AnalyticsManager.h"

#include <cstdio>

#include "app/store/AppSettings.h"
#include "engine/Log.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"
#include "sdk/PlayerConsent.h"
#include "sdk/WebRequests.h"

AnalyticsManager* AnalyticsManager::Instance = nullptr;

namespace {

// Cuts white space from both ends: for " DE\n" first is 1 and the last kept index is 2, so 2
// characters remain. A blank string leaves early, because npos can't serve as a start.
std::string Trimmed(const std::string& s) {
  const char* space = " \t\r\n\f\v";
  const size_t first = s.find_first_not_of(space);
  if (first == std::string::npos) return "";
  return s.substr(first, s.find_last_not_of(space) - first + 1);
}

}  // namespace

std::string AnalyticsManager::LastAccessNow() {
  const engine::CivilTime t = engine::WallClock::UtcNow();
  char buf[32];
  // The zero padding keeps the fields at fixed widths, so month 3 prints as 03; a four-digit year
  // makes 19 characters, which fit with the terminator.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
  return buf;
}

double AnalyticsManager::SessionSeconds() const {
  return GetScene().Clock().realTime - static_cast<double>(sessionStartTime);
}

void AnalyticsManager::OnCreated() {
  // A later copy leaves before it takes the instance, adds a consent handler or starts the
  // routine, so the first one carries on undisturbed.
  if (Instance && Instance != this) {
    duplicate_ = true;
    SetEnabled(false);
    Object()->Destroy();
    return;
  }
  Instance = this;
  if (!analytics) analytics = sdk::AnalyticsService::Current();
  if (!crashReporter) crashReporter = sdk::CrashReporter::Current();
  sessionStartTime = static_cast<float>(GetScene().Clock().realTime);
  // Comes before Initialize so that both services know the player's answer before the dependency
  // check begins and before any event goes out.
  PassConsent();
  // A changed answer (the privacy options) holds from the next event on,
  // not from the next frame.
  consentHandler_ = sdk::PlayerConsent::Changed().Add([this] { PassConsent(); });
  StartRoutine(Initialize());
}

void AnalyticsManager::OnFrame() { PassConsent(); }

void AnalyticsManager::OnDestroyed() {
  // The handler captures this, so it must go before the object does. A duplicate never added one
  // and its id is still 0; the test on Instance likewise keeps it from clearing the first copy's
  // pointer.
  if (consentHandler_) sdk::PlayerConsent::Changed().Remove(consentHandler_);
  consentHandler_ = 0;
  if (Instance == this) Instance = nullptr;
}

void AnalyticsManager::PassConsent() {
  const sdk::AnalyticsConsent now = sdk::AnalyticsConsentNow();
  // consent_ starts empty and an empty optional equals no value, so the first call always hands
  // the answer over; later calls, one per frame, stop here unless it changed.
  if (consent_ == now) return;
  consent_ = now;
  if (analytics) analytics->SetConsent(now);
  if (crashReporter) crashReporter->SetConsent(now);
}

engine::Routine AnalyticsManager::Initialize() {
  if (!analytics) {
    engine::Log::Error("Analytics: there is no analytics service in this build");
    co_return;
  }
  auto check = analytics->CheckAndFixDependencies();
  auto checked = engine::Until([check] { return check->Ready(); });
  co_await checked;
  if (check->value != sdk::DependencyStatus::Available) {
    engine::Log::Error(std::string("Analytics: could not resolve all analytics dependencies: ") +
                       sdk::DependencyStatusName(check->value));
    co_return;
  }
  // Must be set before "App_Started" below, which LogEvent would otherwise drop.
  analyticsInitialized = true;
  if (analytics->DatabaseUrl().empty()) {
    analytics->SetDatabaseUrl(AppSettings::Get().analyticsDatabaseUrl);
    engine::Log::Info("Analytics: no realtime database address was configured; the one of the settings is set");
  }
  if (crashReporter) crashReporter->SetCollectionEnabled(true);
  if (authManager) {
    // Without an id, userId stays "Unknown" and neither service is given one here.
    if (std::optional<std::string> shown = authManager()) {
      engine::Log::Info("User Id is: " + *shown);
      userId = *shown;
      if (crashReporter) crashReporter->SetUserId(userId);
      analytics->SetUserId(userId);
    }
  }
  LogEvent("App_Started");
  // Started as a separate routine because it may wait for consent without end; events don't depend
  // on it.
  StartRoutine(GetUserCountry());
}

engine::Routine AnalyticsManager::GetUserCountry() {
  sdk::WebRequest request;
  request.url = AppSettings::Get().analyticsCountryUrl;
  if (request.url.empty()) {
    // A build without a lookup service: nothing to ask, nothing failed.
    engine::Log::Info("Analytics: no country lookup address is set; the country stays " + userCountry);
    co_return;
  }
  // The lookup tells a service where the player is: it waits for the
  // player's yes to analytics, however long that takes.
  if (consent_ != sdk::AnalyticsConsent::Granted) {
    engine::Log::Info("Analytics: the country lookup waits for the player's consent to analytics");
    // Reads the cached consent_, so the wait ends after PassConsent has seen the yes and told the
    // services.
    auto allowed = engine::Until([this] { return consent_ == sdk::AnalyticsConsent::Granted; });
    co_await allowed;
  }
  auto answer = sdk::SendWebRequest(request);
  auto answered = engine::Until([answer] { return answer->Ready(); });
  co_await answered;
  // On failure userCountry keeps its earlier value, and this routine doesn't try again.
  if (!sdk::Succeeded(answer->value)) {
    engine::Log::Warning("Failed to get user country: " + sdk::FailureText(answer->value));
    co_return;
  }
  userCountry = Trimmed(answer->value.body);
  engine::Log::Info("User country detected: " + userCountry);
}

void AnalyticsManager::LogEvent(const std::string& eventName) {
  if (!analyticsInitialized || !analytics) return;
  analytics->LogEvent(eventName);
  engine::Log::Info(std::string(kTag) + " Event: " + eventName);
}

void AnalyticsManager::LogUserGameData(int level, int highestCombo, int diamonds, int hammer, int hint, int undo,
                                       int rescue) {
  if (!analyticsInitialized || !analytics) return;
  const double session = SessionSeconds();
  analytics->SetUserId(userId);
  // Set anew with the snapshot because the lookup may have finished since the last one; until then
  // the country goes out as "Unknown".
  analytics->SetUserProperty("country", userCountry);
  using P = sdk::EventParameter;
  analytics->LogEvent("log_user_game_data", {P{"q_user_id", userId},
                                             P{"q_country", userCountry},
                                             P{"q_user_level", int64_t{level}},
                                             P{"q_session_time", session},
                                             P{"q_last_access", LastAccessNow()},
                                             P{"q_highest_combination", int64_t{highestCombo}},
                                             P{"q_diamonds", int64_t{diamonds}},
                                             P{"q_hammer", int64_t{hammer}},
                                             P{"q_hint", int64_t{hint}},
                                             P{"q_undo", int64_t{undo}},
                                             P{"q_rescue", int64_t{rescue}}});
  char seconds[32];
  // Rounded for the log line alone, 75.5 giving "75.50"; the event carries the unrounded number.
  std::snprintf(seconds, sizeof seconds, "%.2f", session);
  engine::Log::Info(std::string(kTag) + " log_user_game_data sent. Session: " + seconds + "s");
}
