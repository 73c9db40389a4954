// The analytics sender: nothing before the dependency check succeeds and
// nothing ever after it fails, one start-up per run, the snapshot's eleven
// parameters, the player's id and answer handed to both services, and the
// one country lookup.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "app/store/AppSettings.h"
#include "app/store/PrefKeys.h"
#include "sdk/WebRequests.h"
#include "services/AnalyticsManager.h"
#include "services/SendEventLog.h"
#include "tests/services/ServicesFixture.h"

using engine::LogLevel;
using engine::Prefs;

namespace servicestest {
namespace {

using Value = std::variant<std::string, int64_t, double>;

// Stands in for the analytics service and keeps what it is told, so a test can read back both the
// calls and their order. It does nothing by itself: the dependency check stays open until a test
// completes it.
class RecordingAnalytics : public sdk::AnalyticsService {
 public:
  // One logged event, with copies of the user id and properties as they stood at that moment. That
  // makes order visible: an id set after the event was logged would leave userId empty here.
  struct Event {
    std::string name;
    std::vector<sdk::EventParameter> params;
    std::string userId;
    std::map<std::string, std::string> properties;
  };
  // The answer the manager waits for. Every call to CheckAndFixDependencies hands out this same
  // object, so once it is completed, a manager added later finds it already answered. Assigning a
  // new RecordingAnalytics brings a new, open one.
  sdk::PendingPtr<sdk::DependencyStatus> check = std::make_shared<sdk::Pending<sdk::DependencyStatus>>();
  int checks = 0;
  std::vector<Event> events;
  std::string userId, databaseUrl;
  std::map<std::string, std::string> properties;
  // Every call is kept, repeats included, so comparing the whole list also shows that an unchanged
  // answer was not sent again.
  std::vector<sdk::AnalyticsConsent> consents;

  sdk::PendingPtr<sdk::DependencyStatus> CheckAndFixDependencies() override {
    ++checks;
    return check;
  }
  void LogEvent(const std::string& name) override { events.push_back({name, {}, userId, properties}); }
  void LogEvent(const std::string& name, const std::vector<sdk::EventParameter>& p) override {
    events.push_back({name, p, userId, properties});
  }
  void SetUserId(const std::string& id) override { userId = id; }
  void SetUserProperty(const std::string& name, const std::string& value) override { properties[name] = value; }
  std::string DatabaseUrl() const override { return databaseUrl; }
  void SetDatabaseUrl(const std::string& url) override { databaseUrl = url; }
  void SetConsent(sdk::AnalyticsConsent c) override { consents.push_back(c); }
};

class RecordingReporter : public sdk::CrashReporter {
 public:
  // Starts false, so true can only come from a call to SetCollectionEnabled.
  bool collecting = false;
  std::string userId;
  std::vector<sdk::AnalyticsConsent> consents;
  void SetCollectionEnabled(bool on) override { collecting = on; }
  void SetUserId(const std::string& id) override { userId = id; }
  void SetConsent(sdk::AnalyticsConsent c) override { consents.push_back(c); }
};

// Wires an AnalyticsManager to the two recorders above and gives the tests their steps: add a
// manager, answer its check, send a snapshot, then read what was recorded.
class Analytics : public ServicesFixture {
 protected:
  // The web sender, the consent query and the settings outlive a test, and the lambdas the tests
  // install refer to their local variables. They are cleared here so that no later test calls into
  // locals that are gone.
  ~Analytics() override {
    sdk::SetWebSender(nullptr);
    sdk::SetAnalyticsConsentQuery(nullptr);
    AppSettings::Get().analyticsCountryUrl.clear();
  }

  // An empty shownId plays a scene without the identity label. The callback copies shownId because
  // it runs after this function has returned, and it counts its calls in authSets.
  AnalyticsManager* AddManager(const std::string& name = "AnalyticsManager",
                               std::optional<std::string> shownId = "Guest_0f3c4a9e-1b2d...") {
    return Add<AnalyticsManager>(name, [&](AnalyticsManager& m) {
      m.analytics = &service;
      m.crashReporter = &reporter;
      m.authManager = [this, shownId] {
        ++authSets;
        return shownId;
      };
    });
  }
  // Completes the check, then runs one frame so that the manager can act on the answer before the
  // test looks. The check must be an open one, so a test that repeats this replaces the service
  // first.
  void CheckAnswers(sdk::DependencyStatus status) {
    service.check->Complete(status);
    Frames(1);
  }
  std::vector<std::string> EventNames() const {
    std::vector<std::string> names;
    for (const auto& e : service.events) names.push_back(e.name);
    return names;
  }
  // The snapshot the result screen sends for an end of play.
  void SendSnapshot() {
    // Created on first use and then reused, so it stays in the scene while managers come and go
    // around it.
    if (!snapshot_) snapshot_ = Add<SendEventLog>("Snapshot");
    snapshot_->Send();
  }

  // The wall clock started at 21:07:09 UTC when the scene's time was 0.
  std::string LastAccess() const {
    // The cast drops the fraction: at 0.5 s the text ends in "09", at 2.03 s in "11". The minute
    // is fixed, so this holds only while the scene's time is below 51 s; from there the seconds
    // would read 60.
    const int second = 9 + static_cast<int>(scene.Clock().realTime);
    return "2026-05-04T21:07:" + std::string(second < 10 ? "0" : "") + std::to_string(second);
  }

  // The manager holds the addresses of these two. Tests reset them by assigning a fresh value,
  // which leaves the addresses as they were.
  RecordingAnalytics service;
  RecordingReporter reporter;
  int authSets = 0;

 private:
  SendEventLog* snapshot_ = nullptr;
};

TEST_F(Analytics, NothingIsSentUntilTheCheckSucceedsAndNothingEverAfterItFails) {
  for (const auto status : {sdk::DependencyStatus::Available, sdk::DependencyStatus::Missing,
                            sdk::DependencyStatus::UpdateRequired}) {
    SCOPED_TRACE(sdk::DependencyStatusName(status));
    // A fresh service also brings an unanswered check. Without it the second round would start
    // with the first round's success.
    service = RecordingAnalytics{};
    reporter = RecordingReporter{};
    log.lines.clear();
    AnalyticsManager* m = AddManager("Analytics" + std::to_string(static_cast<int>(status)));
    Frames(3);
    // Asked early, before the check has answered: dropped, not queued.
    SendSnapshot();
    m->LogEvent("Early");
    EXPECT_TRUE(service.events.empty());
    EXPECT_FALSE(reporter.collecting);
    // The player's id is not even asked for before the check succeeds.
    EXPECT_EQ(authSets, 0);

    CheckAnswers(status);
    const bool ok = status == sdk::DependencyStatus::Available;
    EXPECT_EQ(m->analyticsInitialized, ok);
    EXPECT_EQ(reporter.collecting, ok);
    if (ok) {
      EXPECT_EQ(EventNames(), std::vector<std::string>{"App_Started"});
      EXPECT_EQ(Lines(LogLevel::Info, "[Cindral Analytics] Event: "),
                std::vector<std::string>{"[Cindral Analytics] Event: App_Started"});
    } else {
      EXPECT_TRUE(service.events.empty());
      // A failed check leaves exactly one error line, which names the status.
      EXPECT_EQ(Lines(LogLevel::Error), std::vector<std::string>{
                                            std::string("Analytics: could not resolve all analytics dependencies: ") +
                                            sdk::DependencyStatusName(status)});
    }
    SendSnapshot();
    m->LogEvent("Late");
    // The three are App_Started, the second snapshot and "Late". Had the two early ones been
    // queued, there would be five.
    EXPECT_EQ(service.events.size(), ok ? 3u : 0u);
    // While this manager lives, the next round's would count as a later copy and remove itself.
    m->Object()->Destroy();
    Frames(1);
    // The counter belongs to the fixture, not to the service, so the assignments at the top of the
    // loop do not reset it.
    authSets = 0;
  }
}

TEST_F(Analytics, TheIdShownAfterTheIdentityRestoreGoesToBothServices) {
  AddManager();
  CheckAnswers(sdk::DependencyStatus::Available);
  EXPECT_EQ(authSets, 1);
  EXPECT_EQ(AnalyticsManager::Instance->userId, "Guest_0f3c4a9e-1b2d...");
  EXPECT_EQ(reporter.userId, "Guest_0f3c4a9e-1b2d...");
  ASSERT_EQ(service.events.size(), 1u);
  // App_Started already carries the id, so the id reached the service before the first event was
  // logged.
  EXPECT_EQ(service.events[0].userId, "Guest_0f3c4a9e-1b2d...");
  EXPECT_EQ(Lines(LogLevel::Info, "User Id is: "), std::vector<std::string>{"User Id is: Guest_0f3c4a9e-1b2d..."});
  // The database client had no address: it gets the settings' one.
  EXPECT_EQ(Lines(LogLevel::Info, "Analytics: no realtime database address").size(), 1u);
}

TEST_F(Analytics, WithoutTheIdentityLabelTheIdStaysUnknownAndTheRestStillRuns) {
  AddManager("AnalyticsManager", std::nullopt);
  CheckAnswers(sdk::DependencyStatus::Available);
  // "Unknown" stays inside the manager: the crash reporter is given no id at all.
  EXPECT_EQ(AnalyticsManager::Instance->userId, "Unknown");
  EXPECT_TRUE(reporter.userId.empty());
  EXPECT_TRUE(reporter.collecting);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"App_Started"});
  EXPECT_TRUE(Lines(LogLevel::Info, "User Id is: ").empty());
}

TEST_F(Analytics, ALaterCopyRemovesItselfSoTheRunStartsOnce) {
  AnalyticsManager* first = AddManager("First");
  AnalyticsManager* second = AddManager("Second");
  EXPECT_TRUE(second->Duplicate());
  EXPECT_EQ(AnalyticsManager::Instance, first);
  CheckAnswers(sdk::DependencyStatus::Available);
  Frames(2);
  // Both managers share one service, so a second start-up would show here as a second check and
  // below as a second App_Started.
  EXPECT_EQ(service.checks, 1);
  EXPECT_EQ(EventNames(), std::vector<std::string>{"App_Started"});
  EXPECT_EQ(scene.Find("Second"), nullptr);
  ASSERT_NE(scene.Find("First"), nullptr);
}

TEST_F(Analytics, TheSnapshotCarriesElevenParametersInOrder) {
  // The expected q_rescue is 5 less the stored RescueCount: no key gives 5, 2 gives 3, and 7 gives
  // -2, which is sent as it is. The fresh case also pins the defaults: level 1, highest block 2,
  // and 0 for the rest.
  struct Case {
    const char* name;
    std::optional<int> rescueCount;  // "RescueCount", absent when none
    int64_t rescue;                  // "q_rescue"
    bool stocked;                    // level, block, coins and stocks set
  } cases[] = {{"fresh install", std::nullopt, 5, false},
               {"two rescues used", 2, 3, true},
               {"seven used (no clamping)", 7, -2, true}};
  AddManager();
  CheckAnswers(sdk::DependencyStatus::Available);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts with the keys absent, not zero, because the defaults apply only to missing
    // keys. Otherwise a case would inherit the stocks of the one before.
    for (const auto& k : {PrefKeys::PlayerLevel, PrefKeys::HighestBlockValue, PrefKeys::Coins, PrefKeys::RemoveTip,
                          PrefKeys::LightTip, PrefKeys::UndoTip, PrefKeys::RescueCount})
      Prefs().DeleteKey(k);
    if (c.stocked) {
      Prefs().SetInt(PrefKeys::PlayerLevel, 4);
      Prefs().SetInt(PrefKeys::HighestBlockValue, 2048);
      Prefs().SetInt(PrefKeys::Coins, 731);
      Prefs().SetInt(PrefKeys::RemoveTip, 2);
      Prefs().SetInt(PrefKeys::LightTip, 6);
      Prefs().SetInt(PrefKeys::UndoTip, 1);
    }
    if (c.rescueCount) Prefs().SetInt(PrefKeys::RescueCount, *c.rescueCount);
    service.events.clear();
    log.lines.clear();
    // Moves the clock on, so session time and last access differ from case to case and a value
    // kept from an earlier snapshot would fail.
    Seconds(2);
    SendSnapshot();
    ASSERT_EQ(service.events.size(), 1u);
    const auto& e = service.events[0];
    EXPECT_EQ(e.name, "log_user_game_data");
    EXPECT_EQ(e.userId, "Guest_0f3c4a9e-1b2d...");
    // No country lookup is answered in this test, so the property holds the starting value.
    EXPECT_EQ(e.properties, (std::map<std::string, std::string>{{"country", "Unknown"}}));
    const double session = scene.Clock().realTime - AnalyticsManager::Instance->sessionStartTime;
    // The order is part of the check, and so is the type: the variants compare equal only if they
    // hold the same alternative, so a number sent as text would fail.
    const std::vector<std::pair<std::string, Value>> want = {
        {"q_user_id", std::string("Guest_0f3c4a9e-1b2d...")},
        {"q_country", std::string("Unknown")},
        {"q_user_level", int64_t{c.stocked ? 4 : 1}},
        {"q_session_time", session},
        {"q_last_access", LastAccess()},
        {"q_highest_combination", int64_t{c.stocked ? 2048 : 2}},
        {"q_diamonds", int64_t{c.stocked ? 731 : 0}},
        {"q_hammer", int64_t{c.stocked ? 2 : 0}},
        {"q_hint", int64_t{c.stocked ? 6 : 0}},
        {"q_undo", int64_t{c.stocked ? 1 : 0}},
        {"q_rescue", c.rescue}};
    // Stops here on a different count, since the loop below indexes both lists.
    ASSERT_EQ(e.params.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(e.params[i].name, want[i].first) << i;
      // Only the session time is a double. It is compared within a millisecond, everything else
      // exactly.
      if (std::holds_alternative<double>(want[i].second)) {
        ASSERT_TRUE(std::holds_alternative<double>(e.params[i].value)) << want[i].first;
        EXPECT_NEAR(std::get<double>(e.params[i].value), std::get<double>(want[i].second), 1e-3);
      } else {
        EXPECT_EQ(e.params[i].value, want[i].second) << want[i].first;
      }
    }
    const std::string values = c.stocked ? "Values are:Level= 4 Highest Block Value= 2048 coin= 731 hammer= 2 hint= 6 "
                                           "undo= 1 rescue= " + std::to_string(c.rescue)
                                         : "Values are:Level= 1 Highest Block Value= 2 coin= 0 hammer= 0 hint= 0 "
                                           "undo= 0 rescue= 5";
    EXPECT_EQ(Lines(LogLevel::Info, "Values are:"), std::vector<std::string>{values});
    EXPECT_EQ(Lines(LogLevel::Info, "[Cindral Analytics] log_user_game_data sent. Session: ").size(), 1u);
  }
}

TEST_F(Analytics, TheCountryIsLookedUpOnceAndATrimmedAnswerKept) {
  // The answers hold status, body and error text. A status of 0 with an error is reported by that
  // text; a 503 without one is reported by its number.
  struct Case {
    const char* url;
    platform::HttpResponse answer;
    const char* country;
    bool found;
    const char* line;  // the information line on success, else the warning
  } cases[] = {
      {"https://country.example/", {200, "DE \r\n", ""}, "DE", true, "User country detected: DE"},
      {"https://country.example/", {0, "", "timed out"}, "Unknown", false, "Failed to get user country: timed out"},
      {"https://country.example/", {503, "busy", ""}, "Unknown", false, "Failed to get user country: HTTP status 503"},
  };
  // The lookup waits for the player's yes, so it is given before any manager exists.
  sdk::SetAnalyticsConsentQuery([] { return sdk::AnalyticsConsent::Granted; });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    service = RecordingAnalytics{};
    log.lines.clear();
    AppSettings::Get().analyticsCountryUrl = c.url;
    std::vector<std::string> asked;
    sdk::WebAnswered pending;
    // Keeps the callback instead of answering, which holds the lookup open while a snapshot is
    // sent. The lambda refers to this round's asked and pending, so each round installs its own.
    sdk::SetWebSender([&](const sdk::WebRequest& r, sdk::WebAnswered done) {
      asked.push_back(r.method + " " + r.url);
      pending = std::move(done);
    });
    AnalyticsManager* m = AddManager(std::string("Analytics") + c.line);
    CheckAnswers(sdk::DependencyStatus::Available);
    // A snapshot sent before the answer carries "Unknown".
    SendSnapshot();
    // Parameter 1 is q_country, the second in the snapshot's order.
    EXPECT_EQ(std::get<std::string>(service.events.back().params[1].value), "Unknown");
    EXPECT_EQ(asked, std::vector<std::string>{std::string("GET ") + c.url});
    // Without a request there would be no callback to call on the next line.
    ASSERT_TRUE(pending);
    pending(c.answer);
    Frames(2);
    EXPECT_EQ(m->userCountry, c.country);
    EXPECT_EQ(c.found ? Lines(LogLevel::Info, "User country") : Lines(LogLevel::Warning, "Failed to get user country"),
              std::vector<std::string>{c.line});
    SendSnapshot();
    EXPECT_EQ(std::get<std::string>(service.events.back().params[1].value), c.country);
    // The country travels twice, as a parameter of the snapshot and as a user property, and both
    // must follow the answer.
    EXPECT_EQ(service.events.back().properties["country"], c.country);
    EXPECT_LE(asked.size(), 1u);  // no retry
    m->Object()->Destroy();
    Frames(1);
  }
}

// The lookup tells a service that the player is here and where: nothing
// goes before the player says yes, and without an address nothing goes at
// all (which is no failure).
TEST_F(Analytics, TheCountryIsAskedOnlyOnceThePlayerAllowsAnalytics) {
  sdk::AnalyticsConsent answer = sdk::AnalyticsConsent::Unanswered;
  // Reads the variable by reference, so changing answer below changes what the manager is told at
  // its next query.
  sdk::SetAnalyticsConsentQuery([&] { return answer; });
  std::vector<std::string> asked;
  sdk::SetWebSender([&](const sdk::WebRequest& r, sdk::WebAnswered done) {
    asked.push_back(r.method + " " + r.url);
    // Answers inside the send call itself, so the manager's callback runs before its request has
    // returned.
    done({200, "FR", ""});
  });
  AppSettings::Get().analyticsCountryUrl = "https://country.example/";
  AnalyticsManager* m = AddManager();
  CheckAnswers(sdk::DependencyStatus::Available);
  Seconds(3);
  EXPECT_TRUE(asked.empty()) << "asked before any answer";
  answer = sdk::AnalyticsConsent::Denied;
  Seconds(3);
  EXPECT_TRUE(asked.empty()) << "asked after a no";
  // A yes from the privacy choices, later in the run.
  answer = sdk::AnalyticsConsent::Granted;
  Frames(3);
  EXPECT_EQ(asked, std::vector<std::string>{"GET https://country.example/"});
  EXPECT_EQ(m->userCountry, "FR");
  // Consent is still granted here, so only the manager's own memory of having asked keeps the
  // count at one.
  Seconds(3);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_TRUE(Lines(LogLevel::Warning).empty());
  m->Object()->Destroy();
  Frames(1);

  asked.clear();
  log.lines.clear();
  AppSettings::Get().analyticsCountryUrl.clear();
  // The service's check was completed above, so this manager needs no CheckAnswers. Consent is
  // still granted too, which leaves the missing address as the one reason for silence.
  m = AddManager("WithoutAddress");
  Frames(3);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(m->userCountry, "Unknown");
  EXPECT_TRUE(Lines(LogLevel::Warning).empty());
  EXPECT_EQ(Lines(LogLevel::Info, "Analytics: no country lookup address"),
            std::vector<std::string>{"Analytics: no country lookup address is set; the country stays Unknown"});
}

TEST_F(Analytics, ThePlayersAnswerReachesBothServicesWhenItChanges) {
  sdk::AnalyticsConsent answer = sdk::AnalyticsConsent::Unanswered;
  sdk::SetAnalyticsConsentQuery([&] { return answer; });
  AddManager();
  // Three frames with the same answer must add one entry, not three. The dependency check is never
  // answered in this test, so the player's choice is passed on without waiting for it.
  Frames(3);
  answer = sdk::AnalyticsConsent::Granted;
  Frames(3);
  answer = sdk::AnalyticsConsent::Denied;
  // A single frame is enough for a changed answer to arrive.
  Frames(1);
  const std::vector<sdk::AnalyticsConsent> want = {
      sdk::AnalyticsConsent::Unanswered, sdk::AnalyticsConsent::Granted, sdk::AnalyticsConsent::Denied};
  EXPECT_EQ(service.consents, want);
  EXPECT_EQ(reporter.consents, want);
}

}  // namespace
}  // namespace servicestest
