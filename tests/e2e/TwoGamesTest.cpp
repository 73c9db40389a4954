// Two installs of the game on one machine (two data folders) and one
// leaderboard service started with one command: each plays a game to its
// end, which uploads the score, and each sees the other's score on its
// leaderboard.
#include <gtest/gtest.h>

#ifdef LEADERBOARD_BINARY

#include <httplib.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "tests/e2e/E2eUtil.h"
#include "tests/server/ServiceProcess.h"

using namespace e2e;
using nlohmann::json;

namespace {

// One move left: the two 1,024s at the bottom of column 0 (GameLoopTest).
const char* kBoard =
    "[9,9,14,15,2,11,14, 12,13,1,16,13,16,12, 17,5,2,13,2,14,5, 13,11,14,17,15,17,3, 14,3,16,2,16,13,11]";

// A player past the tutorial with a kept game of one move, from `score`.
std::string Player(const std::string& nickname, int score) {
  return "loading skip\npref int IsGuide1 0\npref string Nickname " + nickname + "\npref int CurrentScore " +
         std::to_string(score) + "\nentry useInfo {\"guideStep\":4,\"bestRecord\":" + std::to_string(score) +
         ",\"lastGames\":" + kBoard + "}\n";
}

// The game played to its result, the rating put off, and the rank button.
std::string PlayThenRank(const std::string& dumps) {
  return "at 0.5 tap PlayButton\n"
         "at 1.5 down cell 0 0\nat 1.6 move cell 0 1\nat 1.7 up cell 0 1\n"
         "at 6.2 tap LaterButton\n"
         "at 6.8 tap RankButton\n"
         "at 8.0 dump " + dumps + "\n";
}

std::vector<std::string> Rows(const json& dump) {
  std::vector<std::string> out;
  for (const json& r : dump["leaderboard"]["rows"])
    out.push_back(r["rank"].get<std::string>() + " " + r["name"].get<std::string>() + " " +
                  r["score"].get<std::string>() + (r["own"].get<bool>() ? " *" : ""));
  return out;
}

std::string ScoreForm(int64_t v) { return std::to_string((v + 500) / 1000) + "K"; }

TEST(TwoGames, TwoInstallsOnOneMachineSeeEachOthersScores) {
  TempDir dir;
  // A service that takes bare scores: this is about two installs' names,
  // ranks and identities; the games' own check is the service's tests'.
  ServiceProcess service({"--data-dir", dir / "service", "--unverified-scores"});
  const int port = service.WaitForPort();
  ASSERT_GT(port, 0);
  service.DrainOutput();
  const std::string url = "http://127.0.0.1:" + std::to_string(port);
  auto play = [&](const std::string& data, const std::string& script, const std::string& name) {
    WriteAll(dir / name, script);
    return RunGame("--headless --data-dir " + dir / data + " --set leaderboard.url=" + url + " --script " + dir / name,
                   dir);
  };

  // Ada plays first: her game's end uploads, and her board shows her alone.
  auto r = play("ada", Player("Ada", 1200) + PlayThenRank(dir / "ada.json"), "ada.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output.find("no shown button"), std::string::npos) << r.output;
  const json ada = ReadJson(dir / "ada.json");
  const int64_t adaScore = ada["score"]["target"].get<int64_t>();
  ASSERT_GT(adaScore, 1200);
  EXPECT_EQ(ada["visible"], json({"BkgPanel", "TopPanel", "PassPanel", "LeaderboardPanel"}));
  EXPECT_EQ(Rows(ada), (std::vector<std::string>{"1 Ada " + ScoreForm(adaScore) + " *"}));

  // Bo plays on another install: the home menu preloaded a board with Ada
  // alone; his rank button's upload brings it again with him above her.
  r = play("bo", Player("Bo", 5000) + PlayThenRank(dir / "bo.json"), "bo.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json bo = ReadJson(dir / "bo.json");
  const int64_t boScore = bo["score"]["target"].get<int64_t>();
  ASSERT_GT(boScore, adaScore);
  EXPECT_EQ(Rows(bo), (std::vector<std::string>{"1 Bo " + ScoreForm(boScore) + " *", "2 Ada " + ScoreForm(adaScore)}));

  // Ada comes back: Bo is above her.
  r = play("ada", "loading skip\nat 1.0 tap LeaderboardButton\nat 2.0 dump " + dir / "ada2.json" + "\n", "ada2.txt");
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(Rows(ReadJson(dir / "ada2.json")),
            (std::vector<std::string>{"1 Bo " + ScoreForm(boScore), "2 Ada " + ScoreForm(adaScore) + " *"}));

  // The service has one entry each, the best scores, under the nicknames;
  // each install has its own identity, readable by its owner only.
  httplib::Client client("127.0.0.1", port);
  auto board = client.Get("/v1/boards/ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc/entries");
  ASSERT_TRUE(board);
  EXPECT_EQ(json::parse(board->body)["entries"],
            json::parse("[{\"rank\":1,\"name\":\"Bo\",\"score\":" + std::to_string(boScore) +
                        ",\"verified\":false},{\"rank\":2,\"name\":\"Ada\",\"score\":" + std::to_string(adaScore) +
                        ",\"verified\":false}]"));
  const json idA = ReadJson(dir / "ada/leaderboard-identity.json"), idB = ReadJson(dir / "bo/leaderboard-identity.json");
  EXPECT_NE(idA["playerId"], idB["playerId"]);
  for (const char* data : {"ada", "bo"}) {
    struct stat st {};
    ASSERT_EQ(stat((dir / (std::string(data) + "/leaderboard-identity.json")).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << data;
  }
}

}  // namespace

#endif  // LEADERBOARD_BINARY
