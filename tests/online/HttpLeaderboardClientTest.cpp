// The network client against the real service in this process: the first
// upload registers the device once and keeps its identity private, entries
// come back with the player's own row, every answer comes on a later frame,
// and a service that is down or forgot the device is handled.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "engine/Scene.h"
#include "online/HttpLeaderboardClient.h"
#include "tests/engine/EngineTestUtil.h"
#include "tests/online/LocalService.h"

namespace {

using onlinetest::LocalService;

const std::string kKey(64, 'c');

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() { platform.network = true; }
  HttpLeaderboardClient* NewClient(const std::string& url) {
    scene = std::make_unique<engine::Scene>(&platform);
    return scene->CreateObject("LeaderboardClient")->AddComponent<HttpLeaderboardClient>(url, kKey);
  }
  void Frame() {
    scene->Tick(1.0 / 60, {});
    platform.FinishFrame();
  }
  // Runs frames until `done` holds; each request is answered by the next frame.
  bool FramesUntil(const std::function<bool()>& done, int limit = 30) {
    for (int i = 0; i < limit && !done(); ++i) Frame();
    return done();
  }
  std::vector<LeaderboardEntry> Entries(HttpLeaderboardClient* c) {
    std::vector<LeaderboardEntry> got;
    bool answered = false;
    c->GetEntries(
        [&](const std::vector<LeaderboardEntry>& e) {
          got = e;
          answered = true;
        },
        [&](const std::string& m) {
          ADD_FAILURE() << m;
          answered = true;
        });
    EXPECT_TRUE(FramesUntil([&] { return answered; }));
    return got;
  }
  bool Upload(HttpLeaderboardClient* c, const std::string& name, int64_t score, std::string* error = nullptr) {
    bool answered = false, stored = false;
    c->UploadEntry(
        name, score,
        [&](bool s) {
          stored = s;
          answered = true;
        },
        [&](const std::string& m) {
          if (error) *error = m;
          answered = true;
        });
    EXPECT_FALSE(answered) << "never inside the call";
    EXPECT_TRUE(FramesUntil([&] { return answered; }));
    return stored;
  }
  int Registrations() const {
    int n = 0;
    for (const auto& c : platform.httpCalls) n += c.method == "POST" && c.url.ends_with("/v1/players");
    return n;
  }

  enginetest::FakePlatform platform;
  std::unique_ptr<engine::Scene> scene;
};

TEST_F(HttpClientTest, UploadsRegisterOnceAndTheIdentityStaysPrivate) {
  LocalService service;
  enginetest::LogCapture log;
  HttpLeaderboardClient* c = NewClient(service.Url());
  ASSERT_EQ(LeaderboardClient::Current(), c);
  EXPECT_TRUE(Upload(c, "Ann", 900));
  EXPECT_TRUE(Upload(c, "Ann", 1200));
  EXPECT_EQ(Registrations(), 1);
  const std::string identity = platform.Dir() / HttpLeaderboardClient::kIdentityFile;
  const std::string kept = enginetest::ReadAll(identity);
  const auto doc = nlohmann::json::parse(kept);
  const std::string token = doc["token"];
  EXPECT_EQ(doc["playerId"], c->PlayerId());
  for (const auto& [level, line] : log.lines) EXPECT_EQ(line.find(token), std::string::npos) << line;
  for (const auto& call : platform.httpCalls) EXPECT_EQ(call.url.find(token), std::string::npos);

  // A later run on the same folder is the same player.
  HttpLeaderboardClient* again = NewClient(service.Url());
  EXPECT_EQ(again->PlayerId(), doc["playerId"]);
  EXPECT_TRUE(Upload(again, "Ann B", 1000));
  EXPECT_EQ(Registrations(), 1);
  const auto entries = Entries(again);
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].userName, "Ann B");
  EXPECT_EQ(entries[0].score, 1200);
  EXPECT_EQ(entries[0].rank, 1);
}

TEST_F(HttpClientTest, TheEntriesAskForThePlayersOwnRow) {
  LocalService service;
  HttpLeaderboardClient* c = NewClient(service.Url());
  EXPECT_TRUE(Upload(c, "Me", 10));
  EXPECT_TRUE(platform.httpCalls.back().url.find("around=") == std::string::npos);
  Entries(c);
  EXPECT_NE(platform.httpCalls.back().url.find("limit=100&around=" + c->PlayerId()), std::string::npos);
  // Scores below zero go as 0, above the service's range as its largest.
  EXPECT_TRUE(Upload(c, "Me", -5));
  EXPECT_TRUE(Upload(c, "Me", INT64_MAX));
  EXPECT_EQ(Entries(c)[0].score, HttpLeaderboardClient::kMaxScore);
}

TEST_F(HttpClientTest, AServiceThatIsDownFailsThroughTheErrorCallback) {
  LocalService service(false);
  HttpLeaderboardClient* c = NewClient(service.Url());
  std::string error;
  EXPECT_FALSE(Upload(c, "Ann", 5, &error));
  EXPECT_NE(error.find("unreachable"), std::string::npos) << error;
  bool failed = false;
  c->GetEntries(nullptr, [&](const std::string&) { failed = true; });
  EXPECT_TRUE(FramesUntil([&] { return failed; }));
  service.Up();
  EXPECT_TRUE(Upload(c, "Ann", 5)) << "and works once it is up";
}

TEST_F(HttpClientTest, AServiceThatForgotTheDeviceGivesItANewIdentity) {
  std::string firstId;
  {
    LocalService old;
    HttpLeaderboardClient* c = NewClient(old.Url());
    EXPECT_TRUE(Upload(c, "Ann", 5));
    firstId = c->PlayerId();
  }
  LocalService fresh;  // another database: the kept identity means nothing there
  HttpLeaderboardClient* c = NewClient(fresh.Url());
  EXPECT_TRUE(Upload(c, "Ann", 7));
  EXPECT_NE(c->PlayerId(), firstId);
  EXPECT_EQ(Entries(c).at(0).score, 7);
}

// A service that will not take the game (its answer 422, as for a game it
// refuses) has answered: the upload is heard as refused, not as a failure.
TEST_F(HttpClientTest, AGameTheServiceRefusesIsHeardAsItsAnswerNotAsAFailure) {
  httplib::Server refusing;
  refusing.Post("/v1/players", [](const httplib::Request&, httplib::Response& res) {
    res.status = 201;
    res.set_content(R"({"playerId":"p1","token":"t1"})", "application/json");
  });
  refusing.Put(R"(/v1/boards/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 422;
    res.set_content(R"({"error":"not a game this board takes"})", "application/json");
  });
  const int port = refusing.bind_to_any_port("127.0.0.1");
  ASSERT_GT(port, 0);
  // Bound and listening: a request waits for the loop to take it.
  std::thread serving([&] { refusing.listen_after_bind(); });
  HttpLeaderboardClient* c = NewClient("http://127.0.0.1:" + std::to_string(port));
  std::string error;
  EXPECT_FALSE(Upload(c, "Ann", 5, &error));
  EXPECT_EQ(error, "") << "an answer, not a failure";
  refusing.stop();
  serving.join();
}

// Asks for the entries in its frame step, and destroys the client in the same frame.
class AskThenDestroy : public engine::Component {
 public:
  bool* heard = nullptr;
  void OnFrame() override {
    if (asked_) return;
    asked_ = true;
    auto* c = LeaderboardClient::Current();
    c->GetEntries([this](const std::vector<LeaderboardEntry>&) { *heard = true; },
                  [this](const std::string&) { *heard = true; });
    GetScene().Find("LeaderboardClient")->Destroy();
  }

 private:
  bool asked_ = false;
};

TEST_F(HttpClientTest, AnswersToAClientThatWasDestroyedGoToNoOne) {
  LocalService service;
  NewClient(service.Url());
  bool heard = false;
  scene->CreateObject("Asker")->AddComponent<AskThenDestroy>()->heard = &heard;
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_FALSE(heard);
  EXPECT_EQ(LeaderboardClient::Current(), nullptr);
}

}  // namespace
