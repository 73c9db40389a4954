// The services in the real program: a game's events in analytics.jsonl (and
// posted, with the country looked up) when the player allows analytics and
// nothing kept or sent otherwise, the vibration of the
// milestone's confetti, the review card on the third start, and the update
// check falling back to a flexible update.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/E2eUtil.h"

using namespace e2e;
using nlohmann::json;

namespace {

// Column 0 starts with two 1,024s, the only equal neighbours: their merge
// makes a 2,048 (the first milestone) and ends the game.
const char* kBoard =
    "[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]";

std::vector<json> JsonLines(const std::string& path) {
  std::vector<json> out;
  std::istringstream in(ReadAll(path));
  for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
  return out;
}

// A web service on a free port of this machine that answers every request
// (the country lookup with "NL") and keeps what it was asked, as
// "METHOD /path", in sorted order (requests of one frame race each other).
class Listener {
 public:
  Listener() {
    auto record = [this](const httplib::Request& req, httplib::Response& res) {
      std::lock_guard<std::mutex> lock(mutex_);
      asked_.push_back(req.method + " " + req.path);
      res.set_content(req.path == "/country" ? "NL\n" : "{}", "text/plain");
    };
    http_.Get(".*", record);
    http_.Post(".*", record);
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~Listener() {
    while (!http_.is_running()) std::this_thread::yield();
    http_.stop();
    thread_.join();
  }
  // The settings that send the analytics' posts and the country lookup here.
  std::string Settings() const {
    const std::string at = "http://127.0.0.1:" + std::to_string(port_);
    return " --set analytics.url=" + at + "/events --set analytics.countryUrl=" + at + "/country";
  }
  std::vector<std::string> Asked() {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::string> sorted = asked_;
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }

 private:
  httplib::Server http_;
  int port_ = 0;
  std::mutex mutex_;
  std::vector<std::string> asked_;
  std::thread thread_;
};

std::vector<std::string> LogLines(const TempDir& dir, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(ReadAll(dir / "data/cindral.log"));
  for (std::string line; std::getline(in, line);) {
    const size_t colon = line.find(": ");
    if (colon != std::string::npos && line.compare(colon + 2, start.size(), start) == 0)
      out.push_back(line.substr(colon + 2));
  }
  return out;
}

TEST(Services, AGameLeavesItsEventsInAnalyticsOnlyWhenThePlayerAllowsIt) {
  // The player's answer on the consent form decides; an automated run's
  // analytics.consent overrides it.
  struct Case {
    const char* consent;   // the setting
    bool formAllows;       // the stored answer of the consent form
    bool written;
  };
  for (const Case& c : {Case{"granted", false, true}, Case{"denied", true, false}, Case{"", true, true},
                        Case{"", false, false}}) {
    const char* consent = c.consent;
    SCOPED_TRACE(std::string("consent ") + consent + (c.formAllows ? ", form allows" : ", form refuses"));
    TempDir dir;
    fs::create_directories(dir / "data");
    WriteAll(dir / "data/consent.json", c.formAllows
                                            ? "{\"answer\":\"accepted\",\"personalisedAds\":true,\"analytics\":true}\n"
                                            : "{\"answer\":\"rejected\",\"personalisedAds\":false,\"analytics\":false}\n");
    std::string s = "loading skip\npref int IsGuide1 0\npref int Coins 40\npref int RescueCount 2\n";
    s += std::string("entry useInfo {\"guideStep\":4,\"bestRecord\":1000,\"lastGames\":") + kBoard + "}\n";
    s += "at 0.5 tap PlayButton\n";
    s += "at 1.5 down cell 0 0\nat 1.6 move cell 0 1\nat 1.7 up cell 0 1\n";
    s += "at 6.0 tap LaterButton\n";
    WriteAll(dir / "play.txt", s);
    Listener listener;
    // The headless run waits for every answer before its next frame, so
    // what the game sent has arrived when it ends.
    auto r = RunGame(std::string("--headless --seed 3 --set analytics.consent=") + consent + listener.Settings() +
                         " --data-dir " + dir / "data" + " --script " + dir / "play.txt" + " --dump-state " +
                         dir / "end.json",
                     dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The snapshot is logged whatever the answer.
    // The milestone raised the level to 2; the first-launch bonus gave the
    // stocks; the highest block is the finished game's (262,144), not a
    // board dealt behind the result.
    EXPECT_EQ(LogLines(dir, "Values are:"),
              std::vector<std::string>{
                  "Values are:Level= 2 Highest Block Value= 262144 coin= 40 hammer= 2 hint= 3 undo= 3 rescue= 3"});
    // The confetti of the milestone buzzes (logged by the desktop's backend).
    EXPECT_EQ(LogLines(dir, "vibration: "),
              std::vector<std::string>{"vibration: pattern 0 45 40 60 40 90 at 20 30 40 45 50 60"});

    if (!c.written) {
      EXPECT_FALSE(fs::exists(dir / "data/analytics.jsonl"));
      EXPECT_EQ(listener.Asked(), std::vector<std::string>{}) << "nothing leaves the machine";
      continue;
    }
    // The country, and one post a line.
    EXPECT_EQ(listener.Asked(), (std::vector<std::string>{"GET /country", "POST /events", "POST /events"}));
    const std::vector<json> lines = JsonLines(dir / "data/analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "App_Started");
    EXPECT_EQ(lines[0]["time"], "2026-01-01T00:00:00Z");
    const json& snapshot = lines[1];
    EXPECT_EQ(snapshot["event"], "log_user_game_data");
    EXPECT_EQ(snapshot["userProperties"], json({{"country", "NL"}}));
    std::vector<std::string> names;
    for (auto it = snapshot["params"].begin(); it != snapshot["params"].end(); ++it) names.push_back(it.key());
    // nlohmann's json sorts keys on reading; the file keeps them in order.
    const std::string text = ReadAll(dir / "data/analytics.jsonl");
    size_t at = 0;
    for (const char* p : {"q_user_id", "q_country", "q_user_level", "q_session_time", "q_last_access",
                          "q_highest_combination", "q_diamonds", "q_hammer", "q_hint", "q_undo", "q_rescue"}) {
      const size_t found = text.find(std::string("\"") + p + "\":", at);
      ASSERT_NE(found, std::string::npos) << p << " in order";
      at = found;
    }
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(snapshot["params"]["q_rescue"], 3);
    EXPECT_EQ(snapshot["params"]["q_user_level"], 2);
    EXPECT_EQ(snapshot["params"]["q_diamonds"], 40);
    // The id as the profile shows it once the identity is restored: the
    // guest id made at the first start, shortened.
    const std::string guest = ReadJson(dir / "end.json")["prefs"]["UserID"];
    ASSERT_EQ(guest.size(), 42u);
    const std::string shown = guest.substr(0, 16) + "...";
    EXPECT_EQ(lines[0]["userId"], shown);
    EXPECT_EQ(snapshot["userId"], shown);
    EXPECT_EQ(snapshot["params"]["q_user_id"], shown);
    EXPECT_EQ(LogLines(dir, "User Id is: "), std::vector<std::string>{"User Id is: " + shown});
    EXPECT_TRUE(snapshot["params"]["q_session_time"].is_number_float());
    EXPECT_GT(snapshot["params"]["q_session_time"].get<double>(), 3.0);
    EXPECT_EQ(snapshot["params"]["q_last_access"].get<std::string>().substr(0, 17), "2026-01-01T00:00:");
  }
}

// A new player answers the consent form a moment after the start: what
// the analytics kept meanwhile is written on a yes and dropped on a no.
TEST(Services, EventsBeforeTheConsentAnswerWaitForIt) {
  for (const char* button : {"ConsentAcceptButton", "ConsentRejectButton"}) {
    SCOPED_TRACE(button);
    TempDir dir;
    WriteAll(dir / "answer.txt", std::string("loading skip\nat 0.5 dump ") + dir / "before.json" + "\nat 1 tap " +
                                     button + "\nat 1.5 dump " + dir / "after.json\n");
    Listener listener;
    auto r = RunGame("--headless --seed 2 --set ads.enabled=false" + listener.Settings() + " --data-dir " +
                         dir / "data" + " --script " + dir / "answer.txt",
                     dir, 0, Player::AsIs);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;
    EXPECT_TRUE(ReadJson(dir / "before.json")["ads"]["consentForm"]) << "the form asks";
    const bool accepted = std::string(button) == "ConsentAcceptButton";
    if (!accepted) {
      EXPECT_FALSE(fs::exists(dir / "data/analytics.jsonl"));
      EXPECT_EQ(listener.Asked(), std::vector<std::string>{}) << "nothing leaves the machine";
      continue;
    }
    // The held start-up event goes with the answer, and the country is
    // asked.
    EXPECT_EQ(listener.Asked(), (std::vector<std::string>{"GET /country", "POST /events"}));
    const std::vector<json> lines = JsonLines(dir / "data/analytics.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "App_Started");
    EXPECT_EQ(lines[0]["time"], "2026-01-01T00:00:00Z") << "kept from the start";
  }
}

TEST(Services, TheThirdStartAsksForTheReviewCard) {
  TempDir dir;
  for (int start = 1; start <= 4; ++start) {
    SCOPED_TRACE(start);
    auto r = RunGame("--headless --seed 1 --frames 200 --data-dir " + dir / "data", dir);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(LogLines(dir, "Current Session: "), std::vector<std::string>{"Current Session: " + std::to_string(start)});
    EXPECT_EQ(LogLines(dir, "App store (stand-in): the review card").size(), start == 3 ? 1u : 0u);
  }
}

TEST(Services, ARefusedImmediateUpdateFallsBackToAFlexibleOne) {
  TempDir dir;
  auto r = RunGame(
      "--headless --seed 1 --frames 10 --set store.latestVersion=9.0 --set store.immediateUpdateError=UserCanceled "
      "--data-dir " + dir / "data",
      dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(LogLines(dir, "InAppUpdate: "),
            (std::vector<std::string>{"InAppUpdate: Checking for update...",
                                      "InAppUpdate: the update manager has started.",
                                      "InAppUpdate: Update check success. Availability = Available",
                                      "InAppUpdate: Update available, starting immediate update...",
                                      "InAppUpdate: Launching update flow...",
                                      "InAppUpdate: StartUpdate failed: UserCanceled",
                                      "InAppUpdate: Trying flexible update as fallback...",
                                      "InAppUpdate: Flexible update started. User will be notified when download is "
                                      "complete."}));
  // The warning reaches the terminal too.
  EXPECT_NE(r.output.find("InAppUpdate: StartUpdate failed: UserCanceled"), std::string::npos) << r.output;
}

}  // namespace
