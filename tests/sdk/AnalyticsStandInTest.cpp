// The stand-in analytics service and crash reporter: one JSON line an
// event, nothing kept or sent before the player allows it and nothing at
// all after a refusal, posts to the address when one is set, and the crash
// report an earlier run left.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/WallClock.h"
#include "sdk/Analytics.h"
#include "sdk/WebRequests.h"
#include "tests/engine/EngineTestUtil.h"

namespace {

using sdk::AnalyticsConsent;
using Json = nlohmann::ordered_json;

// A machine that records the crash reporter's calls.
class ReportingMachine : public enginetest::FakePlatform {
 public:
  // Each call as a short text, in the order made, so a test can compare the whole sequence at
  // once.
  std::vector<std::string> calls;
  bool canArm = true;
  bool ArmCrashReport(const std::string& path, std::string* error) override {
    // Keeps only the file name, so the expected texts need no folder. A path without a slash stays
    // whole: rfind gives npos, and npos + 1 wraps to 0.
    calls.push_back("arm " + path.substr(path.rfind('/') + 1));
    if (!canArm && error) *error = "not on this platform";
    return canArm;
  }
  void EnableCrashReport(bool on) override { calls.push_back(on ? "on" : "off"); }
  void SetCrashReportNote(const std::string& note) override { calls.push_back("note " + note); }
};

class AnalyticsStandIn : public ::testing::Test {
 protected:
  AnalyticsStandIn() { engine::WallClock::SetLocal({2026, 7, 1, 8, 30, 0}); }
  // The clock and the web sender outlive the fixture, so both are reset here. A sender left in
  // place would still refer to the locals of the test that set it.
  ~AnalyticsStandIn() override {
    engine::WallClock::Clear();
    sdk::SetWebSender(nullptr);
  }
  std::string File() const { return machine.Dir() / "analytics.jsonl"; }
  sdk::JsonLinesAnalytics Service(const std::string& postUrl = "") {
    return sdk::JsonLinesAnalytics(&machine, {File(), postUrl, sdk::DependencyStatus::Available});
  }
  // Reads the file back, one JSON value a line. Each pass parses up to the next line end and moves
  // start past it: for two lines of {} start goes 0, 3, 6, and 6 is the size. Text after the last
  // line end would leave start short of the size and fail the check.
  std::vector<Json> WrittenLines() const {
    std::vector<Json> out;
    std::string all = enginetest::ReadAll(File());
    size_t start = 0;
    for (size_t nl; (nl = all.find('\n', start)) != std::string::npos; start = nl + 1)
      out.push_back(Json::parse(all.substr(start, nl - start)));
    EXPECT_EQ(start, all.size()) << "a line without its end";
    return out;
  }
  static std::vector<std::string> Names(const std::vector<Json>& lines) {
    std::vector<std::string> names;
    for (const Json& l : lines) names.push_back(l["event"]);
    return names;
  }

  ReportingMachine machine;
};

// An event logged before the answer is held in memory. Granted writes what is held, Denied drops
// it, so Denied then Granted finds nothing of First and writes only Second. With no answer at all,
// no file appears even after Second.
TEST_F(AnalyticsStandIn, EventsWaitForTheAnswerAndARefusalKeepsNothing) {
  struct Case {
    std::vector<AnalyticsConsent> answers;  // given after the first event
    std::vector<std::string> written;
  } cases[] = {
      {{}, {}},
      {{AnalyticsConsent::Granted}, {"First", "Second"}},
      {{AnalyticsConsent::Denied}, {}},
      // Refused, then allowed from a settings screen: only what came after.
      {{AnalyticsConsent::Denied, AnalyticsConsent::Granted}, {"Second"}},
  };
  for (const Case& c : cases) {
    // The cases share one folder, so the lines of the case before must go; the new service starts
    // again without an answer.
    std::filesystem::remove(File());
    sdk::JsonLinesAnalytics service = Service();
    service.LogEvent("First");
    EXPECT_FALSE(std::filesystem::exists(File()));
    EXPECT_EQ(service.Held(), 1u);
    for (AnalyticsConsent a : c.answers) service.SetConsent(a);
    service.LogEvent("Second");
    EXPECT_EQ(std::filesystem::exists(File()), !c.written.empty());
    if (!c.written.empty()) {
      EXPECT_EQ(Names(WrittenLines()), c.written);
    }
  }
}

TEST_F(AnalyticsStandIn, OneLineAnEventWithItsUserAndTypedParameters) {
  sdk::JsonLinesAnalytics service = Service();
  service.SetConsent(AnalyticsConsent::Granted);
  service.LogEvent("App_Started");
  // The id and the property apply from the next event on: the App_Started line has neither.
  // Setting country twice keeps the last value, FR.
  service.SetUserId("Guest_ab12");
  service.SetUserProperty("country", "Unknown");
  service.SetUserProperty("country", "FR");
  // A country answer is outside input: bytes that are not UTF-8 must not
  // cost the line.
  service.LogEvent("log_user_game_data",
                   {{"q_country", std::string("F\xff")}, {"q_user_level", int64_t{3}}, {"q_session_time", 12.5}});
  const std::vector<Json> lines = WrittenLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].dump(), R"({"time":"2026-07-01T08:30:00Z","event":"App_Started"})");
  // Compared as text, so the order of the keys counts too; ordered_json keeps it through parsing.
  // The byte FF comes back as EF BF BD, which is U+FFFD in UTF-8.
  EXPECT_EQ(lines[1].dump(),
            "{\"time\":\"2026-07-01T08:30:00Z\",\"event\":\"log_user_game_data\",\"userId\":\"Guest_ab12\","
            "\"userProperties\":{\"country\":\"FR\"},\"params\":{\"q_country\":\"F\xef\xbf\xbd\","
            "\"q_user_level\":3,\"q_session_time\":12.5}}");
  EXPECT_TRUE(lines[1]["params"]["q_session_time"].is_number_float());
  EXPECT_TRUE(lines[1]["params"]["q_user_level"].is_number_integer());
}

TEST_F(AnalyticsStandIn, WithAnAddressEachLineIsAlsoPosted) {
  std::vector<sdk::WebRequest> posted;
  sdk::SetWebSender([&](const sdk::WebRequest& r, sdk::WebAnswered done) {
    posted.push_back(r);
    // Answers at once, inside the send, with a failure: status 0 and an error text.
    done({0, "", "refused"});
  });
  enginetest::LogCapture log;
  sdk::JsonLinesAnalytics service = Service("https://events.example/v1/collect");
  service.LogEvent("Held");
  EXPECT_TRUE(posted.empty());
  service.SetConsent(AnalyticsConsent::Granted);
  service.LogEvent("Next");
  // Held was posted when the answer came, so it is first and Next second.
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].method, "POST");
  EXPECT_EQ(posted[0].url, "https://events.example/v1/collect");
  EXPECT_EQ(posted[0].headers, (std::vector<std::pair<std::string, std::string>>{{"Content-Type", "application/json"}}));
  EXPECT_EQ(Json::parse(posted[1].body)["event"], "Next");
  // Every post failed; the log says so once.
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
  // A failed post does not cost the line in the file.
  EXPECT_EQ(Names(WrittenLines()), (std::vector<std::string>{"Held", "Next"}));
}

TEST_F(AnalyticsStandIn, CrashReportsNeedCollectionAndTheAnswerAndCarryTheId) {
  sdk::LocalCrashReporter reporter(&machine, "1.0.0");
  reporter.SetCollectionEnabled(true);
  EXPECT_TRUE(machine.calls.empty());  // not without the player's yes
  reporter.SetConsent(AnalyticsConsent::Granted);
  reporter.SetUserId("Guest_ab12");
  reporter.SetConsent(AnalyticsConsent::Denied);
  const std::string note = "note version: 1.0.0\nbackend: fake\nuser: ";
  // Granted arms the reporter, writes the note and switches it on. The later changes do not arm
  // again but write the note anew before the switch. The user reads Unknown until SetUserId.
  EXPECT_EQ(machine.calls, (std::vector<std::string>{"arm crash-report.txt", note + "Unknown\n", "on",
                                                     note + "Guest_ab12\n", "on", note + "Guest_ab12\n", "off"}));
  EXPECT_FALSE(reporter.Collecting());

  // A machine without crash reports says so once, and the game goes on.
  ReportingMachine bare;
  bare.canArm = false;
  enginetest::LogCapture log;
  sdk::LocalCrashReporter none(&bare, "1.0.0");
  none.SetConsent(AnalyticsConsent::Granted);
  none.SetCollectionEnabled(true);
  none.SetUserId("x");
  // The failed arming is not tried again when the id changes, and no note or switch follows it.
  EXPECT_EQ(bare.calls, std::vector<std::string>{"arm crash-report.txt"});
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].second, "Crash reports: not on this platform");
}

TEST_F(AnalyticsStandIn, AReportAnEarlierRunLeftIsLoggedOnceAndKept) {
  enginetest::LogCapture log;
  sdk::LocalCrashReporter reporter(&machine, "1.0.0");
  EXPECT_FALSE(reporter.CheckEarlierReport());
  enginetest::WriteAll(machine.Dir() / "crash-report.txt", "Cindral crash report\nsignal: 11\n");
  enginetest::WriteAll(machine.Dir() / "crash-report.previous.txt", "an older one\n");
  EXPECT_TRUE(reporter.CheckEarlierReport());
  EXPECT_FALSE(std::filesystem::exists(machine.Dir() / "crash-report.txt"));
  EXPECT_EQ(enginetest::ReadAll(machine.Dir() / "crash-report.previous.txt"), "Cindral crash report\nsignal: 11\n");
  // The first find moved the report to the previous name, over the older one, so nothing is left
  // to find and no second warning comes.
  EXPECT_FALSE(reporter.CheckEarlierReport());
  ASSERT_EQ(log.Count(engine::LogLevel::Warning), 1);
  EXPECT_EQ(log.lines[0].second,
            "The last run ended in a crash; its report is " + (machine.Dir() / "crash-report.previous.txt"));
}

}  // namespace
