// The remote-settings stand-in: values from the data folder's file or from an
// address, and clean defaults when either is absent or broken.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdk/RemoteSettings.h"
#include "tests/engine/EngineTestUtil.h"

using engine::LogLevel;
using enginetest::LogCapture;
using sdk::JsonRemoteSettings;

namespace {

// A machine whose HTTP answers what the test says and records the requests.
class HttpPlatform : public enginetest::FakePlatform {
 public:
  bool online = true;
  // Status, body and error text. The default is a good answer with an empty object; a status of 0
  // with an error text stands for a server that never answered.
  platform::HttpResponse response{200, "{}", ""};
  std::vector<std::string> requested;
  bool NetworkReachable() const override { return online; }
  platform::HttpResponse HttpRequest(const std::string& method, const std::string& url, const std::string&,
                                     const std::vector<std::pair<std::string, std::string>>&) override {
    // Recorded before answering, so a request that fails is counted like one that succeeds.
    requested.push_back(method + " " + url);
    return response;
  }
  // Built from the class's own file name, so the tests write exactly where LoadForRun looks.
  std::string FilePath() const { return Dir() / JsonRemoteSettings::kFileName; }
};

// One value for each way of reading: a whole number, a string, a number above the int limit of
// 2147483647 and a fraction.
constexpr const char* kValues = R"({"AdCountTime": 45, "Greeting": "hi", "Big": 9999999999, "Ratio": 0.5})";

TEST(RemoteSettings, ValuesAreReadByTypeAndFallBackOtherwise) {
  JsonRemoteSettings s;
  ASSERT_TRUE(s.LoadText(kValues, "a test"));
  EXPECT_EQ(s.GetInt("AdCountTime", 60), 45);
  EXPECT_EQ(s.GetString("Greeting", "x"), "hi");
  // Absent, of another type, or beyond an int: the caller's default.
  EXPECT_EQ(s.GetInt("Missing", 60), 60);
  EXPECT_EQ(s.GetInt("Greeting", 60), 60);
  EXPECT_EQ(s.GetInt("Big", 60), 60);
  EXPECT_EQ(s.GetInt("Ratio", 60), 60);
  // The mismatch counts in the other direction too: the number 45 is not turned into the string
  // "45".
  EXPECT_EQ(s.GetString("AdCountTime", "x"), "x");
}

TEST(RemoteSettings, BrokenOrAbsentSourcesLeaveTheDefaults) {
  struct Case {
    const char* name;
    bool writeFile;
    const char* fileText;
    // The level at which exactly one message is expected. An absent file is a normal state and
    // only informs; a file that is there but unusable is an error.
    LogLevel logged;
  };
  const Case cases[] = {
      {"no file", false, "", LogLevel::Info},
      {"not JSON", true, "{\"AdCountTime\": 45", LogLevel::Error},
      {"not an object", true, "[45]", LogLevel::Error},
      {"empty", true, "", LogLevel::Error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpPlatform machine;
    // With no write there is no file at all, which is a different case from a file of zero length.
    if (c.writeFile) enginetest::WriteAll(machine.FilePath(), c.fileText);
    LogCapture log;
    auto s = JsonRemoteSettings::LoadForRun(machine, "");
    EXPECT_EQ(s->GetInt("AdCountTime", 60), 60);
    EXPECT_EQ(log.Count(c.logged), 1);
    EXPECT_TRUE(machine.requested.empty());
  }
  // The counterpart to the cases above: good text at the same path gives 45, so their 60s come
  // from the broken content and not from a file that nobody reads.
  HttpPlatform machine;
  enginetest::WriteAll(machine.FilePath(), kValues);
  EXPECT_EQ(JsonRemoteSettings::LoadForRun(machine, "")->GetInt("AdCountTime", 60), 45);
}

TEST(RemoteSettings, AnAddressIsFetchedInsteadOfTheFile) {
  struct Case {
    const char* name;
    bool online;
    platform::HttpResponse response;
    // The number tells where the value came from: 45 from the answer, 7 from the file, 60 from the
    // caller's default.
    int expected;
    size_t requests;
  };
  // The offline and 404 cases carry a usable body on purpose: if reachability or the status were
  // ignored, they would give 45 instead of 60.
  const Case cases[] = {
      {"fetched", true, {200, kValues, ""}, 45, 1},
      {"offline", false, {200, kValues, ""}, 60, 0},
      {"no server", true, {0, "", "connection refused"}, 60, 1},
      {"not found", true, {404, kValues, ""}, 60, 1},
      {"broken body", true, {200, "<html>", ""}, 60, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpPlatform machine;
    machine.online = c.online;
    machine.response = c.response;
    // The data folder's file does not count once an address is set.
    enginetest::WriteAll(machine.FilePath(), R"({"AdCountTime": 7})");
    LogCapture log;
    auto s = JsonRemoteSettings::LoadForRun(machine, "https://settings.cindral.example/v1");
    EXPECT_EQ(s->GetInt("AdCountTime", 60), c.expected);
    EXPECT_EQ(machine.requested.size(), c.requests);
    // Offline nothing is requested, so there is no first entry to look at.
    if (c.requests) {
      EXPECT_EQ(machine.requested[0], "GET https://settings.cindral.example/v1");
    }
    // Every failure leaves one message in total; whether it is a warning or an error is left open.
    if (c.expected == 60) {
      EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 1);
    }
  }
}

TEST(RemoteSettings, TheRunsServiceHoldsNothingUntilOneIsSet) {
  // Holds only if no earlier test in the same process left a service set.
  EXPECT_EQ(sdk::RemoteSettings::Current().GetInt("AdCountTime", 60), 60);
  auto s = std::make_unique<JsonRemoteSettings>();
  ASSERT_TRUE(s->LoadText(kValues, "a test"));
  sdk::RemoteSettings::SetCurrent(std::move(s));
  EXPECT_EQ(sdk::RemoteSettings::Current().GetInt("AdCountTime", 60), 45);
  // Null takes the service away again. The settings are shared by the whole process, so without
  // this the 45 would leak into later tests.
  sdk::RemoteSettings::SetCurrent(nullptr);
  EXPECT_EQ(sdk::RemoteSettings::Current().GetInt("AdCountTime", 60), 60);
}

}  // namespace
