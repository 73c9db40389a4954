// A game played through the real program is its replay: the dump shows the
// running game's moves, and `cindral --replay` of them plays the same game
// again through the game screen, to the same board, score and replay (the
// moves' times included). A replay that does not read, or holds an illegal
// move, stops the run before it starts.
#include <gtest/gtest.h>

#ifdef LEADERBOARD_BINARY
#include <httplib.h>
#endif

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "board/model/Replay.h"
#include "sim/Policy.h"
#include "tests/e2e/E2eUtil.h"
#ifdef LEADERBOARD_BINARY
#include "tests/server/ServiceProcess.h"
#endif

using namespace e2e;
using nlohmann::json;

namespace {

// A player past the tutorial, rated (no rate-us dialog), on the home menu.
const char* kPlayer =
    "loading skip\npref int IsGuide1 0\npref int rated 4\nentry useInfo {\"guideStep\":4}\nat 0.5 tap PlayButton\n";

std::string Cell(const char* phase, model::Cell c) {
  return std::string(phase) + " cell " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
}

// The first legal chain of two tiles in cell order: small merges, so that
// no milestone's level-up comes between the moves.
bool FirstPair(const model::BoardModel& game, sim::Chain& out) {
  for (int x = 0; x < model::kColumns; ++x)
    for (int y = 0; y < model::kRows; ++y)
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const model::Cell pair[] = {{x, y}, {x + dx, y + dy}};
          if (game.CheckChain(pair) != model::Verdict::Ok) continue;
          out.cells[0] = pair[0];
          out.cells[1] = pair[1];
          out.size = 2;
          return true;
        }
  return false;
}

std::string Untimed(const std::string& replay) { return std::regex_replace(replay, std::regex("@[0-9]+"), ""); }

TEST(ReplayProgram, AGamePlayedByScriptPlaysAgainFromItsReplayToTheSameState) {
  TempDir dir;
  const std::string run = "--headless --seed 21 --data-dir " + dir / "data";
  // The game the play button starts on this seed.
  WriteAll(dir / "start.txt", std::string(kPlayer) + "at 2 dump " + dir / "start.json" + "\n");
  RunResult r = RunGame(run + " --script " + dir / "start.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json start = ReadJson(dir / "start.json");
  ASSERT_TRUE(start["replay"].is_string()) << start.dump();
  const std::optional<model::Replay> begun = model::ParseReplay(start["replay"].get<std::string>());
  ASSERT_TRUE(begun);
  ASSERT_TRUE(begun->moves.empty());

  // Its moves, worked out on the model: two-tile chains, a hammer blow on the
  // fifth move and an undo on the ninth; a move every two seconds, on a
  // board at rest, with the power-up buttons and the finger as a player
  // uses them.
  model::Replay planned;
  planned.start = begun->start;
  model::BoardModel game = model::BoardModel::NewGame(planned.start);
  std::string script = kPlayer;
  double at = 3;
  for (int move = 1; move <= 14; ++move, at += 2) {
    const std::string t = "at " + std::to_string(at) + " ";
    // A new block's bonus that the move before brought up is closed first
    // (where there is none, the line only logs so).
    if (move > 1) script += "at " + std::to_string(at - 0.5) + " tap BonusCloseButton\n";
    if (move == 5) {
      const model::Cell target{2, 3};
      ASSERT_EQ(game.Hammer(target), model::Verdict::Ok);
      planned.Add(model::MoveKind::Hammer, {&target, 1}, 0);
      script += t + "tap HammerButton\n" + t + Cell("down", target) + t + Cell("up", target);
      continue;
    }
    if (move == 9) {
      ASSERT_EQ(game.Undo(), model::Verdict::Ok);
      planned.Add(model::MoveKind::Undo, {}, 0);
      script += t + "tap UndoButton\n";
      continue;
    }
    sim::Chain chain;
    ASSERT_TRUE(FirstPair(game, chain));
    ASSERT_EQ(game.Chain(chain.Cells()), model::Verdict::Ok);
    planned.Add(model::MoveKind::Chain, chain.Cells(), 0);
    // The finger goes a cell a few frames.
    script += t + Cell("down", chain.cells[0]);
    double step = at;
    for (const model::Cell c : chain.Cells().subspan(1)) script += "at " + std::to_string(step += 0.05) + " " + Cell("move", c);
    script += "at " + std::to_string(step + 0.05) + " " + Cell("up", chain.Cells().back());
  }
  script += "at " + std::to_string(at + 1) + " dump " + dir / "played.json\n";
  WriteAll(dir / "play.txt", script);
  fs::remove_all(dir / "data");
  r = RunGame(run + " --script " + dir / "play.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json played = ReadJson(dir / "played.json");
  ASSERT_TRUE(played["replay"].is_string());
  const std::string replay = played["replay"];
  EXPECT_EQ(Untimed(replay), Untimed(planned.ToText())) << "the dump's replay is the moves made";
  EXPECT_EQ(played["score"]["target"], game.Score());

  // Played again through the game screen, the game comes out the same.
  WriteAll(dir / "game.replay", replay);
  r = RunGame("--replay " + dir / "game.replay" + " --dump-state " + dir / "replayed.json", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json replayed = ReadJson(dir / "replayed.json");
  EXPECT_EQ(replayed["replay"], replay);
  EXPECT_EQ(replayed["board"]["levels"], played["board"]["levels"]);
  EXPECT_EQ(replayed["board"]["undo"], played["board"]["undo"]);
  EXPECT_EQ(replayed["score"]["target"], played["score"]["target"]);
  EXPECT_EQ(replayed["prefs"].value("PlayerLevel", 1), played["prefs"].value("PlayerLevel", 1));
}

#ifdef LEADERBOARD_BINARY
// Against a service that takes only the games it plays again: the game the
// registered player plays by script is theirs (its seed theirs and its
// number 1), and the game screen's upload ranks it as verified.
TEST(ReplayProgram, AGamePlayedByScriptUploadsAndRanksAsVerified) {
  TempDir dir;
  ServiceProcess service({"--data-dir", dir / "service"});
  const int port = service.WaitForPort();
  ASSERT_GT(port, 0);
  service.DrainOutput();
  const std::string run =
      "--headless --seed 8 --data-dir " + dir / "data" + " --set leaderboard.url=http://127.0.0.1:" + std::to_string(port);
  const std::string player = "loading skip\npref int IsGuide1 0\npref int rated 4\nentry useInfo {\"guideStep\":4}\n";
  // The first start registers on its first frame.
  WriteAll(dir / "register.txt", player + "at 2 dump " + dir / "registered.json\n");
  RunResult r = RunGame(run + " --script " + dir / "register.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json identity = ReadJson(dir / "data/leaderboard-identity.json");
  ASSERT_TRUE(identity["playerId"].is_string()) << identity.dump();
  const std::string id = identity["playerId"];

  // Its first game: bound to the player, dealt as the model deals it.
  model::Replay planned;
  planned.start = model::GameStart(model::PlayerGameSeed(id, 1), 1, 0, model::Opening::Refill, id, 1);
  model::BoardModel game = model::BoardModel::NewGame(planned.start);
  std::string script = player + "at 0.5 tap PlayButton\n";
  double at = 3;
  for (int move = 1; move <= 6; ++move, at += 2) {
    if (move > 1) script += "at " + std::to_string(at - 0.5) + " tap BonusCloseButton\n";
    sim::Chain chain;
    ASSERT_TRUE(FirstPair(game, chain));
    ASSERT_EQ(game.Chain(chain.Cells()), model::Verdict::Ok);
    planned.Add(model::MoveKind::Chain, chain.Cells(), 0);
    script += "at " + std::to_string(at) + " " + Cell("down", chain.cells[0]);
    script += "at " + std::to_string(at + 0.05) + " " + Cell("move", chain.cells[1]);
    script += "at " + std::to_string(at + 0.1) + " " + Cell("up", chain.cells[1]);
  }
  // Home from the pause screen: the game screen's upload of the game so far.
  script += "at " + std::to_string(at) + " dump " + dir / "played.json\n";
  script += "at " + std::to_string(at + 0.2) + " tap PauseButton\n";
  script += "at " + std::to_string(at + 1) + " tap HomeButton\n";
  script += "at " + std::to_string(at + 3) + " dump " + dir / "home.json\n";
  WriteAll(dir / "play.txt", script);
  r = RunGame(run + " --script " + dir / "play.txt", dir);
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const json played = ReadJson(dir / "played.json");
  ASSERT_TRUE(played["replay"].is_string());
  EXPECT_EQ(Untimed(played["replay"]), Untimed(planned.ToText()));
  EXPECT_EQ(played["score"]["target"], game.Score());

  httplib::Client client("127.0.0.1", port);
  auto board = client.Get("/v1/boards/ef2790516c9fc5d54e1a69a8d150129237f679989838716cc274c544439ed6cc/entries");
  ASSERT_TRUE(board);
  const json entries = json::parse(board->body)["entries"];
  ASSERT_EQ(entries.size(), 1u) << board->body;
  EXPECT_EQ(entries[0]["score"], game.Score());
  EXPECT_EQ(entries[0]["verified"], true) << board->body;
  EXPECT_EQ(r.output.find("refused"), std::string::npos) << r.output;
}
#endif

TEST(ReplayProgram, WhatIsNoGameToPlayStopsTheRunBeforeItStarts) {
  TempDir dir;
  // A legal start: a few greedy moves of a known seed.
  model::Replay good;
  good.start = model::GameStart(99, 1, 0);
  model::BoardModel game = model::BoardModel::NewGame(good.start);
  sim::Chain chain;
  for (int i = 0; i < 3 && sim::GreedyChain(game, chain); ++i) {
    ASSERT_EQ(game.Chain(chain.Cells()), model::Verdict::Ok);
    good.Add(model::MoveKind::Chain, chain.Cells(), 500);
  }
  model::Replay illegal = good;
  const model::Cell apart[] = {{0, 0}, {4, 6}};
  illegal.Add(model::MoveKind::Chain, apart, 500);
  WriteAll(dir / "good.replay", good.ToText());
  WriteAll(dir / "illegal.replay", illegal.ToText());
  WriteAll(dir / "text.replay", "cindral-replay 2 player=- game=0 seed=x");

  struct Case {
    const char* what;
    std::string args;
    int exitCode;
    std::string says;
  } cases[] = {
      {"no replay", "--replay " + dir / "text.replay", 2, "token 5"},
      {"an illegal move", "--replay " + dir / "illegal.replay", 2, "move 4"},
      {"no file", "--replay " + dir / "none.replay", 2, "none.replay"},
      {"a window asked to be headless", "--replay " + dir / "good.replay" + " --watch --headless", 2, "--watch"},
      {"a data folder of the player's", "--replay " + dir / "good.replay" + " --data-dir " + dir / "data", 2,
       "--data-dir"},
      {"--watch alone", "--watch", 2, "--replay"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RunResult r = RunGame(c.args, dir, 0, Player::AsIs);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
  }
  EXPECT_FALSE(fs::exists(dir / "data"));
}

}  // namespace
