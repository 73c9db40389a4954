// The service through its HTTP API, on both storages: registration, uploads
// that keep the best score, the ranking, every refusal, the rate limits on a
// clock the test moves, a restart that loses nothing, and the replays an
// upload carries: the games played again, and the attacks refused.
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <span>
#include <tuple>
#include <mutex>
#include <string>
#include <vector>

#include "board/model/Replay.h"
#include "server/Admin.h"
#include "server/Validation.h"
#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

struct Player {
  std::string id, token;
  std::string Bearer() const { return "Bearer " + token; }
};

class ServiceTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    storage_ = std::make_unique<Storage>(GetParam());
    SKIP_WITHOUT_STORAGE(*storage_);
    Start();
  }
  void TearDown() override { Halt(); }

  void Start() {
    store_ = storage_->Open();
    leaderboard::ServiceOptions options;
    options.limits = limits;
    options.nowMs = [this] { return now.load(); };
    options.http.trustForwardedFor = trustForwardedFor;
    options.pruneEvery = pruneEvery;
    options.unverifiedScores = unverifiedScores;
    options.log = [this](const std::string& line) {
      std::lock_guard<std::mutex> lock(logMutex);
      log.push_back(line);
    };
    service_ = std::make_unique<RunningService>(*store_, options);
    client_ = std::make_unique<Client>(service_->Port());
  }
  void Halt() {
    client_.reset();
    service_.reset();
    store_.reset();
  }
  void Restart() {
    Halt();
    Start();
  }

  Player Register() {
    Reply r = client_->Post("/v1/players");
    EXPECT_EQ(r.status, 201) << r.Error();
    return {r.body.value("playerId", ""), r.body.value("token", "")};
  }
  static std::string EntryPath(const Player& p, const std::string& board = kBoard) {
    return "/v1/boards/" + board + "/entries/" + p.id;
  }
  Reply Upload(const Player& p, const std::string& name, int64_t score, const std::string& board = kBoard) {
    return client_->Put(EntryPath(p, board), json{{"name", name}, {"score", score}}.dump(), p.Bearer());
  }
  // The board as (name, score) pairs in rank order, checking the ranks.
  std::vector<std::pair<std::string, int64_t>> Board(const std::string& query = "",
                                                     const std::string& board = kBoard) {
    Reply r = client_->Get("/v1/boards/" + board + "/entries" + query);
    EXPECT_EQ(r.status, 200) << r.Error();
    std::vector<std::pair<std::string, int64_t>> rows;
    for (const json& e : r.body["entries"]) rows.emplace_back(e["name"].get<std::string>(), e["score"].get<int64_t>());
    return rows;
  }
  std::vector<int64_t> Ranks(const std::string& query) {
    std::vector<int64_t> ranks;
    const Reply r = client_->Get("/v1/boards/" + kBoard + "/entries" + query);
    for (const json& e : r.body["entries"])
      ranks.push_back(e["rank"].get<int64_t>());
    return ranks;
  }

  std::vector<std::string> Log() {
    std::lock_guard<std::mutex> lock(logMutex);
    return log;
  }

  leaderboard::RateLimits limits{1000, 60000, 1000, 60000, 1000, 60000};
  bool trustForwardedFor = false;
  int pruneEvery = 256;
  // These cases are about the board, the limits and the API around a
  // score, which are the same whatever the score rests on: they send bare
  // scores to a service that takes them (VerifiedUploadTest sends games).
  bool unverifiedScores = true;
  std::mutex logMutex;
  std::vector<std::string> log;
  std::atomic<int64_t> now{1'800'000'000'000};
  std::unique_ptr<Storage> storage_;
  std::unique_ptr<leaderboard::Store> store_;
  std::unique_ptr<RunningService> service_;
  std::unique_ptr<Client> client_;
};

using Rows = std::vector<std::pair<std::string, int64_t>>;

TEST_P(ServiceTest, RegistrationGivesEachGuestItsOwnIdAndSecretToken) {
  EXPECT_EQ(client_->Get("/healthz").status, 200);
  const Player a = Register(), b = Register();
  EXPECT_TRUE(leaderboard::IsPlayerId(a.id)) << a.id;
  EXPECT_EQ(a.token.size(), 64u);
  EXPECT_NE(a.id, b.id);
  EXPECT_NE(a.token, b.token);
  EXPECT_EQ(Upload(a, "A", 1).status, 200);
  EXPECT_EQ(Upload(b, "B", 1).status, 200);
}

TEST_P(ServiceTest, AnEntryKeepsTheBestScoreUnderTheLatestName) {
  const Player p = Register();
  Reply r = Upload(p, "First", 900);
  ASSERT_EQ(r.status, 200) << r.Error();
  EXPECT_EQ(r.body, (json{{"rank", 1}, {"score", 900}, {"verified", false}}));
  r = Upload(p, "Renamed", 800);
  EXPECT_EQ(r.body, (json{{"rank", 1}, {"score", 900}, {"verified", false}})) << "a lower score keeps the best";
  EXPECT_EQ(Board(), (Rows{{"Renamed", 900}})) << "one entry, under the latest name";
  r = Upload(p, "Renamed", 1200);
  EXPECT_EQ(r.body["score"], 1200);
  EXPECT_EQ(Board(), (Rows{{"Renamed", 1200}}));
  // The largest score JSON carries exactly.
  r = Upload(p, "Renamed", leaderboard::kMaxScore);
  EXPECT_EQ(r.body["score"], leaderboard::kMaxScore);
}

TEST_P(ServiceTest, RanksGoHighestFirstAndTiesByTheEarliestUpload) {
  const Player a = Register(), b = Register(), c = Register(), d = Register();
  Upload(a, "A", 500);
  Upload(b, "B", 700);
  EXPECT_EQ(Upload(c, "C", 500).body["rank"], 3) << "behind A, who reached 500 first";
  Upload(d, "D", 100);
  EXPECT_EQ(Board(), (Rows{{"B", 700}, {"A", 500}, {"C", 500}, {"D", 100}}));
  EXPECT_EQ(Ranks(""), (std::vector<int64_t>{1, 2, 3, 4}));
  // Sending the same score again does not lose A's place; improving puts
  // D behind B, who reached 700 first.
  EXPECT_EQ(Upload(a, "A", 500).body["rank"], 2);
  EXPECT_EQ(Upload(d, "D", 700).body["rank"], 2);
  EXPECT_EQ(Board(), (Rows{{"B", 700}, {"D", 700}, {"A", 500}, {"C", 500}}));
  // Boards are apart.
  Upload(c, "C", 5, kOtherBoard);
  EXPECT_EQ(Board("", kOtherBoard), (Rows{{"C", 5}}));
  // The order outlives a restart.
  Restart();
  EXPECT_EQ(Ranks("?limit=1&around=" + c.id), (std::vector<int64_t>{1, 4}));
  EXPECT_EQ(Upload(c, "C", 600).body["rank"], 3);
  EXPECT_EQ(Upload(c, "C", 5, kOtherBoard).body["rank"], 1);
}

TEST_P(ServiceTest, TheTopHundredByDefaultAndThePlayersOwnRowAround) {
  std::vector<Player> players;
  for (int i = 0; i < 102; ++i) {
    players.push_back(Register());
    ASSERT_EQ(Upload(players.back(), "P" + std::to_string(i), 1000 - i).status, 200);
  }
  EXPECT_EQ(Board().size(), 100u);
  EXPECT_EQ(Board("?limit=2"), (Rows{{"P0", 1000}, {"P1", 999}}));
  EXPECT_EQ(Board("?limit=2&around=" + players[101].id), (Rows{{"P0", 1000}, {"P1", 999}, {"P101", 899}}));
  EXPECT_EQ(Ranks("?limit=2&around=" + players[101].id), (std::vector<int64_t>{1, 2, 102}));
  EXPECT_EQ(Board("?limit=2&around=" + players[1].id).size(), 2u) << "a row in the top is not repeated";
  const Player none = Register();
  EXPECT_EQ(Board("?limit=1&around=" + none.id), (Rows{{"P0", 1000}})) << "a player without an entry adds nothing";
}

TEST_P(ServiceTest, EveryBadRequestIsRefusedWithItsStatusAndAMessage) {
  const Player p = Register(), other = Register();
  Upload(p, "Before", 50);
  auto put = [&](const std::string& path, const std::string& body, const std::string& auth) {
    return client_->Put(path, body, auth);
  };
  const std::string good = json{{"name", "Ann"}, {"score", 10}}.dump();
  auto withName = [](const json& name) { return json{{"name", name}, {"score", 10}}.dump(); };
  auto withScore = [](const json& score) { return json{{"name", "Ann"}, {"score", score}}.dump(); };
  const std::string guest = "Guest_" + std::string(36, 'f');  // a guest's 42 characters
  struct Case {
    const char* what;
    std::string path, body, auth;
    int status;
  };
  const std::vector<Case> cases = {
      {"no token", EntryPath(p), good, "", 401},
      {"not a bearer token", EntryPath(p), good, "Basic " + p.token, 401},
      {"an unknown token", EntryPath(p), good, "Bearer " + std::string(64, '0'), 401},
      {"a token of another form", EntryPath(p), good, "Bearer x", 401},
      {"another player's entry", EntryPath(other), good, p.Bearer(), 403},
      {"not JSON", EntryPath(p), "name=Ann&score=10", p.Bearer(), 400},
      {"not an object", EntryPath(p), "[1]", p.Bearer(), 400},
      {"no name", EntryPath(p), json{{"score", 10}}.dump(), p.Bearer(), 400},
      {"no score", EntryPath(p), json{{"name", "Ann"}}.dump(), p.Bearer(), 400},
      {"empty name", EntryPath(p), withName(""), p.Bearer(), 400},
      {"blank name", EntryPath(p), withName("   "), p.Bearer(), 400},
      {"65 characters", EntryPath(p), withName(std::string(65, 'x')), p.Bearer(), 400},
      {"a line break", EntryPath(p), withName("Ann\nBob"), p.Bearer(), 400},
      {"a tab", EntryPath(p), withName("Ann\tBob"), p.Bearer(), 400},
      {"DEL", EntryPath(p), withName("Ann\x7f"), p.Bearer(), 400},
      {"a C1 control", EntryPath(p), withName("Ann\xc2\x85"), p.Bearer(), 400},
      {"a number as name", EntryPath(p), withName(5), p.Bearer(), 400},
      {"a right-to-left override", EntryPath(p), withName("Ann\u202Eevil"), p.Bearer(), 400},
      {"a left-to-right embedding", EntryPath(p), withName("\u202AAnn"), p.Bearer(), 400},
      {"a direction isolate", EntryPath(p), withName("Ann\u2067x\u2069"), p.Bearer(), 400},
      {"the first strong isolate", EntryPath(p), withName("\u2068Ann"), p.Bearer(), 400},
      {"only zero-width characters", EntryPath(p), withName("\u200B\u200C\u200D\u2060"), p.Bearer(), 400},
      {"only combining marks", EntryPath(p), withName("\u0301\u0308\u20DD"), p.Bearer(), 400},
      {"only fillers and selectors", EntryPath(p), withName("\u3164\uFE0F \u115F"), p.Bearer(), 400},
      {"a letter with its accent is fine", EntryPath(p), withName("Zoe\u0301"), p.Bearer(), 200},
      {"a right-to-left name is fine", EntryPath(p), withName("\u05D3\u05E0\u05D4 \u0639\u0644\u064A"), p.Bearer(), 200},
      {"a negative score", EntryPath(p), withScore(-1), p.Bearer(), 400},
      {"2^53", EntryPath(p), withScore(int64_t{1} << 53), p.Bearer(), 400},
      {"a fraction", EntryPath(p), withScore(1.5), p.Bearer(), 400},
      {"a whole float", EntryPath(p), withScore(10.0), p.Bearer(), 400},
      {"a score as text", EntryPath(p), withScore("10"), p.Bearer(), 400},
      {"past 64 bits", EntryPath(p), R"({"name":"Ann","score":123456789012345678901234567890})", p.Bearer(), 400},
      {"a bad board key", "/v1/boards/ABC/entries/" + p.id, good, p.Bearer(), 400},
      {"upper-case board key", "/v1/boards/" + std::string(64, 'A') + "/entries/" + p.id, good, p.Bearer(), 400},
      {"a name of 5,000 characters", EntryPath(p), withName(std::string(5000, 'x')), p.Bearer(), 400},
      {"a replay that is no text", EntryPath(p), json{{"name", "Ann"}, {"score", 10}, {"replay", 5}}.dump(),
       p.Bearer(), 400},
      {"64 characters are fine", EntryPath(p), withName(std::string(64, 'x')), p.Bearer(), 200},
      {"64 two-byte characters are fine", EntryPath(p), withName([] {
         std::string s;
         for (int i = 0; i < 64; ++i) s += "\xc3\xa9";
         return s;
       }()), p.Bearer(), 200},
      {"a guest's name is fine", EntryPath(p), withName(guest), p.Bearer(), 200},
  };
  for (const Case& c : cases) {
    const Reply r = put(c.path, c.body, c.auth);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.Error();
    if (c.status != 200) {
      EXPECT_TRUE(r.body.contains("error") && !r.body["error"].get<std::string>().empty()) << c.what;
    }
  }
  EXPECT_EQ(Board(), (Rows{{guest, 50}})) << "no refused upload changed the entry";

  EXPECT_EQ(client_->Get("/v1/boards/" + kBoard + "/entries?limit=0").status, 400);
  EXPECT_EQ(client_->Get("/v1/boards/" + kBoard + "/entries?limit=1001").status, 400);
  EXPECT_EQ(client_->Get("/v1/boards/" + kBoard + "/entries?limit=ten").status, 400);
  EXPECT_EQ(client_->Get("/v1/boards/" + kBoard + "/entries?around=me").status, 400);
  EXPECT_EQ(client_->Get("/v1/boards/nope/entries").status, 400);
}

// The web build's page is served from another origin than the service: the
// browser asks before an upload and reads an answer only when the service
// allows it.
TEST_P(ServiceTest, APageOfAnotherOriginMayAskUploadAndRead) {
  httplib::Client browser("127.0.0.1", service_->Port());
  const httplib::Headers origin = {{"Origin", "http://127.0.0.1:8080"}};
  httplib::Headers preflight = origin;
  preflight.emplace("Access-Control-Request-Method", "PUT");
  preflight.emplace("Access-Control-Request-Headers", "authorization, content-type");
  const Player p = Register();
  httplib::Request ask;
  ask.method = "OPTIONS";
  ask.path = EntryPath(p);
  ask.headers = preflight;
  auto asked = browser.send(ask);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->status, 204);
  EXPECT_EQ(asked->get_header_value("Access-Control-Allow-Origin"), "*");
  EXPECT_NE(asked->get_header_value("Access-Control-Allow-Methods").find("PUT"), std::string::npos);
  const std::string allowed = asked->get_header_value("Access-Control-Allow-Headers");
  EXPECT_NE(allowed.find("Authorization"), std::string::npos);
  EXPECT_NE(allowed.find("Content-Type"), std::string::npos);

  httplib::Headers upload = origin;
  upload.emplace("Authorization", p.Bearer());
  auto put = browser.Put(EntryPath(p).c_str(), upload, json{{"name", "Ann"}, {"score", 7}}.dump(), "application/json");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  EXPECT_EQ(put->get_header_value("Access-Control-Allow-Origin"), "*");
  // Refusals too, so the page can tell why.
  auto refused = browser.Put(EntryPath(p).c_str(), origin, "{}", "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 401);
  EXPECT_EQ(refused->get_header_value("Access-Control-Allow-Origin"), "*");
  auto get = browser.Get(("/v1/boards/" + kBoard + "/entries").c_str(), origin);
  ASSERT_TRUE(get);
  EXPECT_EQ(get->status, 200);
  EXPECT_EQ(get->get_header_value("Access-Control-Allow-Origin"), "*");
}

class RateLimitTest : public ServiceTest {
 protected:
  // A player: 3, then one every 10 s; an address: 5, then one a second;
  // registrations: 8 from an address, then one every 30 s.
  RateLimitTest() {
    limits = {3, 6, 5, 60, 8, 2};
    pruneEvery = 1;  // limits hold however often full buckets are pruned
  }
};

TEST_P(RateLimitTest, APlayerGetsABurstThenOneUploadPerInterval) {
  const Player p = Register();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Upload(p, "P", i).status, 200) << i;
  Reply r = Upload(p, "P", 99);
  EXPECT_EQ(r.status, 429) << r.Error();
  EXPECT_EQ(Board(), (Rows{{"P", 3}})) << "a refused upload stores nothing";
  now += 9'999;
  EXPECT_EQ(Upload(p, "P", 99).status, 429);
  now += 1;
  EXPECT_EQ(Upload(p, "P", 99).status, 200) << "one token back after 10 s";
  EXPECT_EQ(Upload(p, "P", 100).status, 429);
}

TEST_P(RateLimitTest, AnAddressIsLimitedAcrossPlayers) {
  std::vector<Player> players;
  for (int i = 0; i < 6; ++i) players.push_back(Register());
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Upload(players[static_cast<size_t>(i)], "P", 1).status, 200) << i;
  EXPECT_EQ(Upload(players[5], "P", 1).status, 429) << "the sixth upload from one address";
  now += 1000;
  EXPECT_EQ(Upload(players[5], "P", 1).status, 200);
  // The refused upload took nothing from the player's own bucket.
  EXPECT_EQ(Upload(players[5], "P", 2).status, 429);
  now += 1000;
  EXPECT_EQ(Upload(players[5], "P", 3).status, 200);
}

TEST_P(RateLimitTest, ARestartLosesNothingRateLimitsIncluded) {
  const Player p = Register();
  for (int i = 1; i <= 3; ++i) Upload(p, "Kept", i * 100);
  ASSERT_EQ(Upload(p, "Kept", 1).status, 429);
  Restart();
  EXPECT_EQ(Board(), (Rows{{"Kept", 300}}));
  EXPECT_EQ(Upload(p, "Kept", 1).status, 429) << "the empty bucket is still empty";
  now += 10'000;
  Reply r = Upload(p, "Kept", 400);
  EXPECT_EQ(r.status, 200) << "the token still works: " << r.Error();
  EXPECT_EQ(Board(), (Rows{{"Kept", 400}}));
}

// Two services on one PostgreSQL database see each other's uploads, as
// several processes behind a load balancer do. An SQLite file serves one
// service (its ranks are kept in memory beside the file): a second is
// refused, and can start once the first has gone.
TEST_P(ServiceTest, TwoServicesOnOneStorageShareTheBoard) {
  if (!storage_->IsPostgres()) {
    try {
      storage_->Open();
      ADD_FAILURE() << "a second service opened the SQLite file";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("in use by another leaderboard service"), std::string::npos) << e.what();
    }
    Restart();
    EXPECT_EQ(Register().id.size(), 36u);
    return;
  }
  auto secondStore = storage_->Open();
  leaderboard::ServiceOptions options;
  options.limits = limits;
  options.nowMs = [this] { return now.load(); };
  RunningService second(*secondStore, options);
  Client other(second.Port());
  const Player p = Register();
  Upload(p, "Shared", 77);
  Reply r = other.Get("/v1/boards/" + kBoard + "/entries");
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.body["entries"][0]["name"], "Shared");
  // Uploads through both at once for the same player keep the best.
  std::thread t([&] {
    for (int i = 0; i < 50; ++i)
      other.Put(EntryPath(p), json{{"name", "Shared"}, {"score", 1000 + 2 * i}}.dump(), p.Bearer());
  });
  for (int i = 0; i < 50; ++i) Upload(p, "Shared", 1001 + 2 * i);
  t.join();
  EXPECT_EQ(Board(), (Rows{{"Shared", 1099}}));
}

TEST_P(RateLimitTest, RegistrationsAreLimitedPerAddress) {
  for (int i = 0; i < 8; ++i) Register();
  const Reply r = client_->Post("/v1/players");
  EXPECT_EQ(r.status, 429) << "the ninth registration from one address";
  EXPECT_FALSE(r.body.contains("token"));
  now += 29'999;
  EXPECT_EQ(client_->Post("/v1/players").status, 429);
  now += 1;
  EXPECT_EQ(Register().id.size(), 36u) << "one more after 30 s";
}

// A bucket left alone until it is full again is removed from the storage
// (here on every write), and the limits stay what they were.
TEST_P(RateLimitTest, FullBucketsArePrunedWithoutChangingALimit) {
  const Player p = Register();
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(Upload(p, "P", i).status, 200);
  ASSERT_EQ(Upload(p, "P", 4).status, 429);
  EXPECT_EQ(store_->RateBucketCount(), 3) << "the player's, the address's and the registrations' buckets";
  now += 10'000;  // the player's bucket is not full yet (30 s)
  const Player q = Register();
  EXPECT_EQ(store_->RateBucketCount(), 3);
  EXPECT_EQ(Upload(p, "P", 5).status, 200) << "the token that came back in 10 s";
  EXPECT_EQ(Upload(p, "P", 6).status, 429) << "and no more: the bucket was kept";
  now += 10 * 60'000;
  Register();
  EXPECT_EQ(store_->RateBucketCount(), 1) << "only the bucket the registration just used";
  for (int i = 7; i <= 9; ++i) EXPECT_EQ(Upload(p, "P", i).status, 200) << "a full burst, as before";
  EXPECT_EQ(Upload(p, "P", 10).status, 429);
  EXPECT_EQ(Upload(q, "Q", 1).status, 200);
}

class ForwardedTest : public ServiceTest {
 protected:
  ForwardedTest() {
    trustForwardedFor = true;
    limits.addressBurst = 2;
    limits.addressPerMinute = 1;
  }
};

// Behind a proxy that appends the address it saw, a client may send
// X-Forwarded-For lines of its own: only the last address counts, on
// whatever line it is.
TEST_P(ForwardedTest, TheClientIsTheAddressTheTrustedProxyAdded) {
  httplib::Client http("127.0.0.1", service_->Port());
  int n = 0;
  auto upload = [&](const httplib::Headers& forwarded) {
    const Player p = Register();
    httplib::Headers h = forwarded;
    h.emplace("Authorization", p.Bearer());
    auto r = http.Put(EntryPath(p).c_str(), h, json{{"name", "N"}, {"score", ++n}}.dump(), "application/json");
    return r ? r->status : 0;
  };
  // The client's own lines first, a fresh address each time; the proxy's
  // line last, always the same client.
  EXPECT_EQ(upload({{"X-Forwarded-For", "10.0.0.1"}, {"X-Forwarded-For", "203.0.113.7"}}), 200);
  EXPECT_EQ(upload({{"X-Forwarded-For", "10.0.0.2, 10.0.0.3"}, {"X-Forwarded-For", "203.0.113.7"}}), 200);
  EXPECT_EQ(upload({{"X-Forwarded-For", "10.0.0.4"}, {"X-Forwarded-For", " 10.0.0.5 ,203.0.113.7 "}}), 429)
      << "the third upload from 203.0.113.7";
  EXPECT_EQ(upload({{"X-Forwarded-For", "203.0.113.7, 198.51.100.1"}}), 200) << "another client";
  int logged = 0;
  for (const std::string& l : Log())
    if (l.find(" 203.0.113.7 PUT /v1/boards/") != std::string::npos) ++logged;
  EXPECT_EQ(logged, 3) << "the log shows the client's address";
}

// Scores on both sides of the rank index's bucket edges, ties, and entries
// that improve across them: every rank is the entry's place in the order.
TEST_P(ServiceTest, RanksHoldAcrossTheWholeRangeOfScores) {
  const std::vector<int64_t> scores = {0,          1,          4095,       4096,         4097,        6143,
                                       6144,       8191,       8192,       8193,         131071,      131072,
                                       262143,     4'194'303,  4'194'304,  4'194'305,    4'200'000,   4'200'000,
                                       4'200'000,  1ll << 40,  (1ll << 40) + 1, leaderboard::kMaxScore, 0, 4096};
  struct Entry {
    Player p;
    int64_t score;
    int order;
  };
  std::vector<Entry> entries;
  int order = 0;
  for (int64_t s : scores) {
    entries.push_back({Register(), s, order++});
    ASSERT_EQ(Upload(entries.back().p, "E", s).status, 200);
  }
  // Some improve: they move behind the entries already at their new score.
  for (size_t i : {0u, 4u, 9u, 13u}) {
    entries[i].score = entries[i + 4].score;
    entries[i].order = order++;
    ASSERT_EQ(Upload(entries[i].p, "E", entries[i].score).status, 200);
  }
  std::vector<Entry> sorted = entries;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Entry& a, const Entry& b) {
    return a.score != b.score ? a.score > b.score : a.order < b.order;
  });
  for (size_t i = 0; i < sorted.size(); ++i) {
    const std::vector<int64_t> ranks = Ranks("?limit=1&around=" + sorted[i].p.id);
    EXPECT_EQ(ranks.back(), static_cast<int64_t>(i + 1)) << "score " << sorted[i].score;
  }
  // The operator takes the best off: everyone moves up one.
  ASSERT_EQ(leaderboard::RunAdmin(*store_, {"remove", kBoard, sorted[0].p.id}).exitCode, 0);
  for (size_t i = 1; i < sorted.size(); i += 5)
    EXPECT_EQ(Ranks("?limit=1&around=" + sorted[i].p.id).back(), static_cast<int64_t>(i)) << sorted[i].score;
  Restart();
  EXPECT_EQ(Ranks("?limit=1&around=" + sorted.back().p.id).back(), static_cast<int64_t>(sorted.size() - 1));
}

TEST_P(ServiceTest, TheOperatorListsRemovesAndBans) {
  const Player a = Register(), b = Register();
  Upload(a, "Ann", 900);
  Upload(a, "Ann", 40, kOtherBoard);
  Upload(b, "Bob", 500);
  leaderboard::AdminResult r = leaderboard::RunAdmin(*store_, {"entries", a.id});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find(kBoard + " rank 1 score 900 name Ann"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(kOtherBoard + " rank 1 score 40 name Ann"), std::string::npos) << r.output;

  EXPECT_EQ(leaderboard::RunAdmin(*store_, {"remove", kBoard, b.id}).exitCode, 0);
  EXPECT_EQ(Board(), (Rows{{"Ann", 900}}));
  EXPECT_EQ(leaderboard::RunAdmin(*store_, {"remove", kBoard, b.id}).exitCode, 1) << "nothing left to remove";
  EXPECT_EQ(Upload(b, "Bob", 100).body["rank"], 2) << "a removed player may come back, with a new best";

  r = leaderboard::RunAdmin(*store_, {"ban", a.id});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(r.output.find("removed 2 entries"), std::string::npos) << r.output;
  EXPECT_EQ(Board(), (Rows{{"Bob", 100}}));
  EXPECT_TRUE(Board("", kOtherBoard).empty());
  Reply refused = Upload(a, "Ann", 1000);
  EXPECT_EQ(refused.status, 403) << refused.Error();
  EXPECT_EQ(Board(), (Rows{{"Bob", 100}})) << "a banned player's upload stores nothing";
  EXPECT_EQ(leaderboard::RunAdmin(*store_, {"unban", a.id}).exitCode, 0);
  EXPECT_EQ(Upload(a, "Ann", 1000).status, 200);

  for (const std::vector<std::string>& bad :
       std::vector<std::vector<std::string>>{{}, {"bogus"}, {"ban", "me"}, {"remove", kBoard}, {"entries"}})
    EXPECT_EQ(leaderboard::RunAdmin(*store_, bad).exitCode, 2) << (bad.empty() ? "" : bad[0]);
  EXPECT_EQ(leaderboard::RunAdmin(*store_, {"ban", "00000000-0000-4000-8000-000000000000"}).exitCode, 1);
}

TEST_P(ServiceTest, MetricsCountRequestsRefusalsAndConnections) {
  const Player p = Register();
  Upload(p, "M", 5);
  client_->Put(EntryPath(p), "{}", "");
  httplib::Client http("127.0.0.1", service_->Port());
  auto r = http.Get("/metrics");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_NE(r->get_header_value("Content-Type").find("text/plain"), std::string::npos);
  for (const char* line : {"cindral_requests_total{route=\"register\",status=\"201\"} 1",
                           "cindral_requests_total{route=\"upload\",status=\"200\"} 1",
                           "cindral_requests_total{route=\"upload\",status=\"401\"} 1",
                           "cindral_request_duration_seconds_count{route=\"upload\"} 2",
                           "cindral_request_duration_seconds_bucket{route=\"upload\",le=\"+Inf\"} 2",
                           "cindral_rate_limited_total 0", "cindral_unavailable_total 0"})
    EXPECT_NE(r->body.find(line), std::string::npos) << line << "\n" << r->body;
  EXPECT_EQ(r->body.find("cindral_open_connections 0"), std::string::npos) << "this one at least is open";
}


// ---- games: the upload's replay, played again

// Sends `request` on a connection of its own and reads until the service
// closes it (a guard of 30 s ends a wait for an answer that never comes).
std::string RawExchange(int port, const std::string& request) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string out;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    char buf[4096];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 30'000) > 0) {
      const ssize_t n = ::recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, static_cast<size_t>(n));
    }
  }
  ::close(fd);
  return out;
}

// The same game with move `index` (from 1) made another legal way.
model::Replay WithOneMoveEdited(const Game& g, size_t index) {
  model::Replay edited;
  edited.start = g.replay.start;
  model::BoardModel board = model::BoardModel::NewGame(edited.start);
  for (size_t i = 0; i < g.replay.moves.size(); ++i) {
    const model::ReplayMove& m = g.replay.moves[i];
    std::span<const model::Cell> cells = g.replay.CellsOf(m);
    std::array<model::Cell, 2> other{};
    if (i + 1 == index) {
      const auto pairs = LegalPairs(board);
      EXPECT_GE(pairs.size(), 2u) << "a board with one move only";
      other = pairs.back();
      cells = other;
    }
    board.Play(m.kind, cells);
    edited.Add(m.kind, cells, m.millis);
  }
  return edited;
}

class VerifiedUploadTest : public ServiceTest {
 protected:
  VerifiedUploadTest() { unverifiedScores = false; }

  Reply UploadGame(const Player& p, int64_t score, const std::string& replay, const std::string& board = kBoard) {
    return client_->Put(EntryPath(p, board), json{{"name", "Ann"}, {"score", score}, {"replay", replay}}.dump(),
                        p.Bearer());
  }
  Reply UploadGame(const Player& p, const Game& g) { return UploadGame(p, g.score, g.Text()); }
  // The board's rows as (name, score, verified).
  std::vector<std::tuple<std::string, int64_t, bool>> Flagged() {
    const Reply r = client_->Get("/v1/boards/" + kBoard + "/entries");
    std::vector<std::tuple<std::string, int64_t, bool>> rows;
    for (const json& e : r.body["entries"])
      rows.emplace_back(e["name"].get<std::string>(), e["score"].get<int64_t>(), e["verified"].get<bool>());
    return rows;
  }
};

using Flags = std::vector<std::tuple<std::string, int64_t, bool>>;

TEST_P(VerifiedUploadTest, AGameOfThePlayersOwnIsPlayedAgainAndRankedAsVerified) {
  const Player p = Register();
  const Game running = Play(p.id, 1, 12);
  ASSERT_EQ(running.replay.moves.size(), 12u);
  ASSERT_GT(running.score, 0);
  // An upload during the game: its moves so far and its score so far.
  Reply r = UploadGame(p, running);
  ASSERT_EQ(r.status, 200) << r.Error();
  EXPECT_EQ(r.body, (json{{"rank", 1}, {"score", running.score}, {"verified", true}}));
  EXPECT_EQ(Flagged(), (Flags{{"Ann", running.score, true}}));
  // The same game further on, then to its end: it is taken again each time.
  const Game further = Play(p.id, 1, 40);
  ASSERT_EQ(UploadGame(p, further).status, 200);
  const Game ended = Play(p.id, 1, 100000);
  EXPECT_TRUE(model::VerifyReplay(ended.replay).board.Over());
  r = UploadGame(p, ended);
  ASSERT_EQ(r.status, 200) << r.Error();
  EXPECT_EQ(r.body["score"], ended.score);
  // An upload as large as the service takes: the replay padded with blanks
  // (which may stand between its tokens) to the last byte; a body of one
  // byte more is refused from its head.
  const size_t room = leaderboard::kMaxUploadBytes - json::parse(GameBody("Ann", ended)).dump().size();
  r = UploadGame(p, ended.score, ended.Text() + std::string(room, ' '));
  EXPECT_EQ(r.status, 200) << r.Error();
  const std::string oneMore = RawExchange(
      service_->Port(), "PUT " + EntryPath(p) + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + p.Bearer() +
                            "\r\nContent-Type: application/json\r\nContent-Length: " +
                            std::to_string(leaderboard::kMaxUploadBytes + 1) + "\r\n\r\n");
  EXPECT_EQ(oneMore.rfind("HTTP/1.1 413", 0), 0u) << oneMore.substr(0, 200);
  // The times of the moves are the player's pace, not the game: any are taken.
  model::Replay slow = ended.replay;
  for (model::ReplayMove& m : slow.moves) m.millis = 4'000'000'000u;
  EXPECT_EQ(UploadGame(p, ended.score, slow.ToText()).status, 200);
  // A newer game that scores less leaves the best, still verified.
  EXPECT_EQ(UploadGame(p, Play(p.id, 7, 3)).body,
            (json{{"rank", 1}, {"score", ended.score}, {"verified", true}}));
  Restart();
  EXPECT_EQ(Flagged(), (Flags{{"Ann", ended.score, true}}));
}

// Each attack is refused with its status and the reason, and stores
// nothing: the board keeps the one game taken before.
TEST_P(VerifiedUploadTest, TheAttacksAreRefusedAndStoreNothing) {
  const Player p = Register(), q = Register();
  const Game taken = Play(p.id, 1, 5);
  ASSERT_EQ(UploadGame(p, taken).status, 200);
  const Game next = Play(p.id, 2, 30);
  ASSERT_EQ(next.replay.moves.size(), 30u);

  model::Replay illegal = Play(p.id, 2, 4).replay;
  {
    // A chain of two touching tiles whose levels may not follow each other.
    model::BoardModel board = model::VerifyReplay(illegal).board;
    bool found = false;
    for (int a = 0; a < model::kCells && !found; ++a)
      for (int b = 0; b < model::kCells && !found; ++b) {
        const std::array<model::Cell, 2> pair = {model::Cell{a / model::kRows, a % model::kRows},
                                                 model::Cell{b / model::kRows, b % model::kRows}};
        if (board.CheckChain(pair) == model::Verdict::LinkRule) {
          illegal.Add(model::MoveKind::Chain, pair, 250);
          found = true;
        }
      }
    ASSERT_TRUE(found);
  }
  model::Replay reseeded = next.replay;
  reseeded.start.seed += 1;
  const std::string text = next.Text();
  const std::string lastMove = text.substr(text.find_last_of(" \n", text.size() - 2) + 1);
  const std::string cutInAMove = text.substr(0, text.size() - lastMove.size()) + lastMove.substr(0, 5);
  const std::string olderFormat = "cindral-replay 1 seed=" + std::to_string(next.replay.start.seed) +
                                  " level=0 milestones=0 deal=refill\n" + text.substr(text.find('\n') + 1);
  constexpr uint64_t kPast = uint64_t{1} << 63;
  model::Replay farGame;
  farGame.start = model::GameStart(model::PlayerGameSeed(p.id, kPast), 0, 0, model::Opening::Refill, p.id, kPast);
  model::Replay beforeRegistration = next.replay;
  beforeRegistration.start.player.clear();
  beforeRegistration.start.game = 0;

  struct Case {
    const char* what;
    int64_t score;
    std::string replay;
    int status;
    std::string reason;
    size_t move;  // the move named (0: none)
  };
  const std::vector<Case> cases = {
      {"a made-up score", next.score + 1000, text, 422, "score", 0},
      {"an illegal chain", Play(p.id, 2, 4).score, illegal.ToText(), 422, "illegal-move", 5},
      {"a changed seed", next.score, reseeded.ToText(), 422, "seed", 0},
      {"another player's game", Play(q.id, 1, 30).score, Play(q.id, 1, 30).Text(), 422, "player", 0},
      {"a replay cut in its header", next.score, text.substr(0, text.find("seed=")), 422, "malformed", 0},
      {"a replay cut inside a move", next.score, cutInAMove, 422, "malformed", 30},
      {"an older format version", next.score, olderFormat, 422, "version", 0},
      {"a game begun before registering", next.score, beforeRegistration.ToText(), 422, "unbound", 0},
      {"a game number past what an entry keeps", 0, farGame.ToText(), 422, "game-number", 0},
      {"not a replay", next.score, "cindral 2 player=x", 422, "malformed", 0},
  };
  for (const Case& c : cases) {
    const Reply r = UploadGame(p, c.score, c.replay);
    EXPECT_EQ(r.status, c.status) << c.what << ": " << r.Error();
    EXPECT_EQ(r.body.value("reason", ""), c.reason) << c.what << ": " << r.Error();
    EXPECT_EQ(r.body.value("move", size_t{9999}), c.move) << c.what << ": " << r.Error();
    EXPECT_FALSE(r.body.value("error", "").empty()) << c.what;
  }
  {
    const Reply r = UploadGame(p, next.score + 1000, text);
    EXPECT_EQ(r.body.value("replayedScore", int64_t{-1}), next.score) << "the score the moves make";
  }
  {
    // One move made another legal way: a later move breaks, or the score
    // differs. (An edit after which every later move stays legal and the
    // score comes out the same is a true game of that score, and is taken:
    // the player's id, and so the deal, differs from run to run, so the
    // first edit from move 10 on that the model itself tells apart is sent.)
    model::Replay edited;
    bool tellsApart = false;
    for (size_t index = 10; index < next.replay.moves.size() && !tellsApart; ++index) {
      edited = WithOneMoveEdited(next, index);
      const model::Verification v = model::VerifyReplay(edited);
      tellsApart = !v.Legal() || v.board.Score() != next.score;
    }
    ASSERT_TRUE(tellsApart) << "no edit of moves 10 to 29 changes the game";
    const Reply r = UploadGame(p, next.score, edited.ToText());
    EXPECT_EQ(r.status, 422) << r.Error();
    const std::string reason = r.body.value("reason", "");
    EXPECT_TRUE(reason == "score" || (reason == "illegal-move" && r.body.value("move", 0) > 10)) << r.Error();
  }
  EXPECT_EQ(Flagged(), (Flags{{"Ann", taken.score, true}})) << "no refused upload changed the entry";

  // A newer game is taken; from then on an older one that would raise the
  // entry is refused with 409, and one that would not (the best game sent
  // again) changes nothing and is answered as the entry stands.
  ASSERT_EQ(UploadGame(p, next).status, 200);
  const int64_t best = std::max(taken.score, next.score);
  const Game old = Play(p.id, 1, 90);
  ASSERT_GT(old.score, best) << "the older game would raise the entry";
  const Reply r = UploadGame(p, old);
  EXPECT_EQ(r.status, 409) << r.Error();
  EXPECT_EQ(r.body.value("reason", ""), "older-game");
  EXPECT_EQ(r.body.value("lastGame", 0), 2);
  EXPECT_EQ(Flagged(), (Flags{{"Ann", best, true}}));
  const Reply again = UploadGame(p, taken);
  EXPECT_EQ(again.status, 200) << again.Error();
  EXPECT_EQ(again.body, (json{{"rank", 1}, {"score", best}, {"verified", true}, {"unchanged", true}}));
  EXPECT_EQ(Flagged(), (Flags{{"Ann", best, true}}));

  // No replay at all: this service takes no bare score.
  const Reply bare = Upload(p, "Ann", 9'007'199'254'740'991);
  EXPECT_EQ(bare.status, 400) << bare.Error();

  // 10 MB of moves is refused from the request's head, before a byte of them.
  std::string moves = text;
  while (moves.size() < (10u << 20)) moves += "u@0 ";
  const std::string huge = json{{"name", "Ann"}, {"score", 1}, {"replay", moves}}.dump();
  const std::string head = "PUT " + EntryPath(p) + " HTTP/1.1\r\nHost: x\r\nAuthorization: " + p.Bearer() +
                           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(huge.size()) +
                           "\r\n\r\n";
  const std::string answer = RawExchange(service_->Port(), head);
  EXPECT_EQ(answer.rfind("HTTP/1.1 413", 0), 0u) << answer.substr(0, 200);
  EXPECT_NE(answer.find("larger than 262144 bytes"), std::string::npos) << answer;
  EXPECT_EQ(Flagged(), (Flags{{"Ann", std::max(taken.score, next.score), true}}));

  httplib::Client http("127.0.0.1", service_->Port());
  const auto metrics = http.Get("/metrics");
  ASSERT_TRUE(metrics);
  for (const char* line : {"cindral_replays_refused_total{reason=\"version\"} 1",
                           "cindral_replays_refused_total{reason=\"older-game\"} 1"})
    EXPECT_NE(metrics->body.find(line), std::string::npos) << line;
}

// A private service takes bare scores and marks them; a replay that comes
// is still checked, and a verified score that equals an unverified one
// makes it verified.
TEST_P(ServiceTest, APrivateServiceTakesBareScoresMarkedUnverified) {
  const Player p = Register();
  ASSERT_EQ(Upload(p, "Ann", 5000).status, 200);
  Reply r = client_->Get("/v1/boards/" + kBoard + "/entries");
  EXPECT_EQ(r.body["entries"][0]["verified"], false);
  const Game g = Play(p.id, 1, 20);
  r = client_->Put(EntryPath(p), json{{"name", "Ann"}, {"score", g.score + 1}, {"replay", g.Text()}}.dump(), p.Bearer());
  EXPECT_EQ(r.status, 422) << "a replay is checked on any service";
  r = client_->Put(EntryPath(p), json{{"name", "Ann"}, {"score", g.score}, {"replay", g.Text()}}.dump(), p.Bearer());
  EXPECT_EQ(r.body, (json{{"rank", 1}, {"score", 5000}, {"verified", false}})) << "the bare 5000 stays, unverified";
  const Player v = Register();
  const Game same = Play(v.id, 1, 20);
  ASSERT_EQ(Upload(v, "Bob", same.score).status, 200);
  r = client_->Put(EntryPath(v), json{{"name", "Bob"}, {"score", same.score}, {"replay", same.Text()}}.dump(),
                   v.Bearer());
  EXPECT_EQ(r.body["verified"], true) << "the same score, now with its game";
}


// A storage from before replays: its scores were taken on trust and read as
// unverified; its entries take verified games from then on, and the
// operator can take the scores taken on trust off a board.
class StorageFromBeforeTest : public ::testing::TestWithParam<std::string> {};

TEST_P(StorageFromBeforeTest, KeepsItsScoresMarkedUnverified) {
  Storage storage(GetParam());
  SKIP_WITHOUT_STORAGE(storage);
  const std::string id = "0f0f0f0f-1111-4222-8333-444444444444";
  const std::string before =
      "CREATE TABLE players(id TEXT PRIMARY KEY, token_hash TEXT NOT NULL UNIQUE, created_ms BIGINT NOT NULL, "
      "banned BOOLEAN NOT NULL DEFAULT false);"
      "CREATE TABLE entries(board TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, score BIGINT NOT NULL, "
      "seq BIGINT NOT NULL, updated_ms BIGINT NOT NULL, PRIMARY KEY(board, player_id));"
      "CREATE INDEX entries_ranked ON entries(board, score DESC, seq);"
      "INSERT INTO players VALUES('" + id + "', 'hash', 1, false);"
      "INSERT INTO entries VALUES('" + kBoard + "', '" + id + "', 'Old', 700, 1, 1);";
  if (storage.IsPostgres()) {
    PostgresExec("SET search_path TO " + storage.Schema() + ";" + before);
  } else {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((storage.ProcessArgs()[1] + "/leaderboard.db").c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, before.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  auto store = storage.Open();
  const std::string other = "0f0f0f0f-1111-4222-8333-555555555555";
  ASSERT_TRUE(store->CreatePlayer(other, "other hash", 1, {}));
  ASSERT_EQ(store->Upload(kBoard, other, "New", 500, {true, 1}, 1, {}).status,
            leaderboard::UploadResult::Status::Stored);
  const auto rows = store->Top(kBoard, 10);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].score, 700);
  EXPECT_FALSE(rows[0].verified);
  EXPECT_TRUE(rows[1].verified);
  leaderboard::UploadResult r = store->Upload(kBoard, id, "Old", 700, {true, 3}, 2, {});
  EXPECT_EQ(r.status, leaderboard::UploadResult::Status::Stored);
  EXPECT_TRUE(r.verified) << "the same score, now with its game";
  EXPECT_EQ(store->Upload(kBoard, id, "Old", 900, {true, 2}, 3, {}).status,
            leaderboard::UploadResult::Status::OlderGame);
  r = store->Upload(kBoard, id, "Old", 900, {false, 0}, 4, {});
  EXPECT_EQ(r.best, 900);
  EXPECT_FALSE(r.verified) << "a better bare score brings its own flag";
  EXPECT_EQ(r.lastGame, 3);
  EXPECT_FALSE(store->RowOf(kBoard, id)->verified);

  const leaderboard::AdminResult removed = leaderboard::RunAdmin(*store, {"remove-unverified", kBoard});
  EXPECT_EQ(removed.exitCode, 0);
  EXPECT_EQ(removed.output, "removed 1 unverified entries\n");
  EXPECT_FALSE(store->RowOf(kBoard, id));
  EXPECT_EQ(store->RowOf(kBoard, other)->rank, 1) << "the verified entry moves up";
  EXPECT_EQ(store->Top(kBoard, 10).size(), 1u);
  EXPECT_EQ(leaderboard::RunAdmin(*store, {"remove-unverified", "nope"}).exitCode, 2);
}

INSTANTIATE_TEST_SUITE_P(, ServiceTest, ::testing::Values("SQLite", "Postgres"), KindName);
INSTANTIATE_TEST_SUITE_P(, RateLimitTest, ::testing::Values("SQLite", "Postgres"), KindName);
INSTANTIATE_TEST_SUITE_P(, ForwardedTest, ::testing::Values("SQLite", "Postgres"), KindName);
INSTANTIATE_TEST_SUITE_P(, VerifiedUploadTest, ::testing::Values("SQLite", "Postgres"), KindName);
INSTANTIATE_TEST_SUITE_P(, StorageFromBeforeTest, ::testing::Values("SQLite", "Postgres"), KindName);

}  // namespace
}  // namespace servertest
