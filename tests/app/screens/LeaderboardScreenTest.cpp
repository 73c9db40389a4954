// The leaderboard screen in the whole scene: the home menu's preload, the
// opening with and without cached entries, the first-time welcome, the
// upload before the load, the rows (duplicates, the player's own score,
// names and score forms), the local list and the retries every two seconds
// while the screen is open; and against the real service, down and then up.
#include <deque>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/screens/GamePanel.h"
#include "app/screens/LeaderboardDisplay.h"
#include "app/screens/LeaderboardPanel.h"
#include "app/screens/PassPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameReplays.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "board/Game.h"
#include "board/model/Replay.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/Log.h"
#include "engine/Visuals.h"
#include "tests/app/screens/ScreenFixture.h"
#include "sim/Policy.h"
#include "tests/online/LocalService.h"

namespace screentest {
namespace {

using engine::Prefs;

// A client whose answers the test gives; it records every request.
class ScriptedClient : public engine::Component, public LeaderboardClient {
 public:
  struct Upload {
    std::string name;
    int64_t score;
    std::string replay;
    OnUploaded ok;
    OnError error;
  };
  struct Get {
    OnEntries ok;
    OnError error;
  };
  std::deque<Upload> uploads;
  std::deque<Get> gets;
  std::vector<std::string> log;  // "upload NAME SCORE", "get"

  void UploadEntry(const std::string& userName, int64_t score, const std::string& replay, OnUploaded ok,
                   OnError error) override {
    log.push_back("upload " + userName + " " + std::to_string(score));
    uploads.push_back({userName, score, replay, std::move(ok), std::move(error)});
  }
  void GetEntries(OnEntries ok, OnError error) override {
    log.push_back("get");
    gets.push_back({std::move(ok), std::move(error)});
  }
  // With a player id, each new game gets the next number.
  std::string playerId;
  uint64_t games = 0;
  std::optional<GameTicket> NextGame() override {
    if (playerId.empty()) return std::nullopt;
    return GameTicket{playerId, ++games};
  }
  void OnCreated() override { SetCurrent(this); }
  void OnDestroyed() override { ForgetCurrent(this); }

  void AnswerGet(const std::vector<LeaderboardEntry>& entries) {
    ASSERT_FALSE(gets.empty());
    auto g = std::move(gets.front());
    gets.pop_front();
    if (g.ok) g.ok(entries);
  }
  void FailGet(const std::string& why = "down") {
    ASSERT_FALSE(gets.empty());
    auto g = std::move(gets.front());
    gets.pop_front();
    if (g.error) g.error(why);
  }
  void AnswerUpload(bool ok) {
    ASSERT_FALSE(uploads.empty());
    auto u = std::move(uploads.front());
    uploads.pop_front();
    if (ok && u.ok) u.ok(true);
    if (!ok && u.error) u.error("down");
  }
};

// The rows as "rank name score", with the block and a star for the own row
// (the other rows' blocks are drawn at random).
std::vector<std::string> RowsOf(const LeaderboardDisplay* d) {
  std::vector<std::string> out;
  for (const auto& r : d->ShownRows())
    out.push_back(r.rank + " " + r.name + (r.highlighted ? " " + r.block : "") + " " + r.score +
                  (r.highlighted ? " *" : ""));
  return out;
}

class LeaderboardScreenTest : public ScreenTest {
 protected:
  void StartWith(std::function<void()> prefs = nullptr) {
    Start([this, prefs] {
      Prefs().SetString(PrefKeys::UserID, kMe);
      Prefs().SetString(PrefKeys::HighestBlockFormatted, "4K");
      Prefs().SetInt(PrefKeys::CurrentScore, 1600);
      if (prefs) prefs();
      client = runtime->GetScene().CreateObject("ScriptedClient")->AddComponent<ScriptedClient>();
    });
  }
  LeaderboardDisplay* Display() { return UIManager::selfInstance->leaderboardPanel->display; }
  std::vector<std::string> Rows() { return RowsOf(Display()); }
  bool LoadingShown() { return Display()->loadingText->Object()->ActiveInHierarchy(); }

  static inline const std::string kMe = "Guest_0f0f0f0f-1111-4222-8333-444444444444";
  ScriptedClient* client = nullptr;
};

TEST_F(LeaderboardScreenTest, TheFirstOpeningWelcomesUploadsThenLoadsAndShowsTheRows) {
  StartWith();
  ASSERT_EQ(client->log, (std::vector<std::string>{"get"})) << "the home menu preloads";
  client->FailGet();  // offline at start: nothing cached
  Frames(1);

  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  EXPECT_TRUE(Shown("LeaderboardPanel"));
  EXPECT_TRUE(LoadingShown());
  EXPECT_EQ(Display()->loadingText->text, "Loading...");
  EXPECT_TRUE(runtime->GetScene().Find("LeaderboardWelcome")->ActiveSelf());
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LeaderboardOpened, 0), 1);
  EXPECT_EQ(client->log.back(), "upload " + kMe + " 1600");
  EXPECT_TRUE(client->gets.empty()) << "the load waits for the upload's end";
  client->AnswerUpload(false);  // a failed upload is not shown; loading follows
  ASSERT_EQ(client->gets.size(), 1u);
  client->AnswerGet({{"Ann", 900, 1}, {"Bobbie-Lee", 1234567, 2}, {"Ann", 1200, 3}, {kMe, 50, 4}});
  EXPECT_FALSE(LoadingShown());
  // One row a name (the first entry of each), the player's own with the
  // local score and highest block, sorted by score, the names cut.
  const auto rows = Display()->ShownRows();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].rank + rows[0].name + rows[0].score, "1Bobbie\xE2\x80\xA6" "1M");
  EXPECT_EQ(rows[1].rank + rows[1].name + rows[1].block + rows[1].score, "2Guest_\xE2\x80\xA6" "4K2K");
  EXPECT_TRUE(rows[1].highlighted);
  EXPECT_EQ(rows[2].rank + rows[2].name + rows[2].score, "3Ann900");
  EXPECT_FALSE(rows[0].highlighted || rows[2].highlighted);

  ASSERT_TRUE(Tap("LeaderboardWelcomeOkButton"));
  EXPECT_FALSE(runtime->GetScene().Find("LeaderboardWelcome")->ActiveSelf());
  ASSERT_TRUE(Tap("LeaderboardCloseButton"));
  Frames(30);
  EXPECT_FALSE(Shown("LeaderboardPanel"));

  // Opened again it shows what it received, with neither upload nor fetch,
  // and no welcome.
  const size_t asked = client->log.size();
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(2);
  EXPECT_EQ(client->log.size(), asked);
  EXPECT_FALSE(runtime->GetScene().Find("LeaderboardWelcome")->ActiveSelf());
  EXPECT_EQ(Display()->ShownRows().size(), 3u);
}

// "Drag the list to see more" shows only while the rows are more than the
// list's window holds.
TEST_F(LeaderboardScreenTest, TheDragHintShowsOnlyWhileTheRowsOverflowTheWindow) {
  StartWith([] { Prefs().SetInt(PrefKeys::LeaderboardOpened, 1); });
  std::vector<LeaderboardEntry> many;
  for (int i = 0; i < 40; ++i) many.push_back({"Player" + std::to_string(i), 1000 + i, i + 1});
  struct Case {
    const char* what;
    std::vector<LeaderboardEntry> entries;
    bool hint;
  } cases[] = {
      {"three rows", {{"Ann", 900, 1}, {"Bob", 800, 2}, {kMe, 50, 3}}, false},
      {"forty rows", many, true},
  };
  client->FailGet();
  Frames(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(Tap("LeaderboardButton"));
    Frames(1);
    while (!client->uploads.empty()) client->AnswerUpload(true);
    if (!client->gets.empty()) client->AnswerGet(c.entries);
    Frames(30);
    EXPECT_EQ(ObjShown("LeaderboardFootnote"), c.hint);
    ASSERT_TRUE(Tap("LeaderboardCloseButton"));
    Frames(30);
    Display()->ForgetEntries();
  }
}

TEST_F(LeaderboardScreenTest, APreloadedBoardOpensAtOnce) {
  StartWith([] { Prefs().SetInt(PrefKeys::LeaderboardOpened, 1); });
  client->AnswerGet({{"Zed", 5000, 1}, {kMe, 100, 2}});
  ASSERT_EQ(Display()->cachedEntries.size(), 1u + 1u);
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(client->log, (std::vector<std::string>{"get"})) << "nothing more asked";
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Zed 5K", "2 Guest_\xE2\x80\xA6 4K 2K *"}))
      << "the own row with the local score";
}

TEST_F(LeaderboardScreenTest, OfflineTheLocalListShowsAndALoadIsTriedEveryTwoSecondsWhileOpen) {
  StartWith([] { Prefs().SetInt(PrefKeys::LeaderboardOpened, 1); });
  client->FailGet();
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  client->AnswerUpload(false);
  client->FailGet();
  EXPECT_FALSE(LoadingShown());
  // The player among nine generated guests, sorted by score.
  const auto rows = Display()->ShownRows();
  ASSERT_EQ(rows.size(), 10u);
  int own = 0;
  for (const auto& r : rows) {
    if (r.highlighted) {
      ++own;
      EXPECT_EQ(r.block, "4K");
      EXPECT_EQ(r.score, "2K");
    } else {
      EXPECT_EQ(r.name, "Guest_\xE2\x80\xA6");
    }
  }
  EXPECT_EQ(own, 1);

  // Every 2 s of game time a new load, for as long as they fail.
  for (int attempt = 1; attempt <= 3; ++attempt) {
    Frames(119);
    EXPECT_TRUE(client->gets.empty()) << "not before 2 s, attempt " << attempt;
    Frames(2);
    ASSERT_EQ(client->gets.size(), 1u) << "attempt " << attempt;
    client->FailGet();
  }
  // An empty board counts as a failure too, and the retries go on.
  Frames(121);
  client->AnswerGet({});
  EXPECT_EQ(Display()->ShownRows().size(), 10u);
  Frames(121);
  ASSERT_EQ(client->gets.size(), 1u);
  client->AnswerGet({{"Ann", 10, 1}});
  EXPECT_EQ(Display()->ShownRows().size(), 1u);
  Frames(300);
  EXPECT_TRUE(client->gets.empty()) << "a board with entries ends the retries";
}

// A service that takes its time (each request may take 5 s before it times
// out): "Loading..." gives way to the local rows within two seconds, the
// board replaces them when it comes, and a failure meanwhile keeps the same
// rows rather than dealing new ones.
TEST_F(LeaderboardScreenTest, ASlowServiceShowsTheLocalRowsWithinTwoSecondsUntilTheBoardComes) {
  StartWith([] { Prefs().SetInt(PrefKeys::LeaderboardOpened, 1); });
  client->FailGet();  // nothing cached
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  ASSERT_EQ(client->uploads.size(), 1u);
  Frames(110);  // the upload is still on its way
  EXPECT_TRUE(LoadingShown());
  EXPECT_TRUE(Display()->ShownRows().empty());
  Frames(12);
  EXPECT_FALSE(LoadingShown()) << "two seconds at most";
  const std::vector<std::string> local = Rows();
  ASSERT_EQ(local.size(), 10u);
  client->AnswerUpload(false);
  client->FailGet("timed out");
  EXPECT_EQ(Rows(), local) << "the same rows after the failure";
  Frames(121);
  ASSERT_EQ(client->gets.size(), 1u) << "the retry";
  client->AnswerGet({{"Zed", 5000, 1}});
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Zed 5K"}));

  // Reopened with the board kept, nothing waits.
  ASSERT_TRUE(Tap("LeaderboardCloseButton"));
  Frames(30);
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  EXPECT_FALSE(LoadingShown());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"1 Zed 5K"}));
}

TEST_F(LeaderboardScreenTest, LeavingTheScreenStopsTheRetries) {
  StartWith([] { Prefs().SetInt(PrefKeys::LeaderboardOpened, 1); });
  client->FailGet();
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  client->AnswerUpload(true);
  client->FailGet();
  BackKey();
  Frames(60);
  EXPECT_FALSE(Shown("LeaderboardPanel"));
  Frames(300);
  EXPECT_TRUE(client->gets.empty());
  EXPECT_TRUE(Shown("MenuPanel")) << "the back key closed only the popup";
}

// RANK on the result screen: the rows the home menu preloaded at once, then,
// once the service has taken the finished game's score, the board fetched
// again with the player on it.
TEST_F(LeaderboardScreenTest, RankAfterAGameShowsThePlayerWithTheNewScoreOnceTheUploadIsAnswered) {
  StartWith([] {
    KeepGame(StuckBoard(), 3000, 5.f);
    Prefs().SetInt(PrefKeys::LeaderboardOpened, 1);
    Prefs().SetInt(PrefKeys::Rated, 4);
  });
  client->AnswerGet({{"Zed", 5000, 1}});  // the preload: the player is not on it yet
  ASSERT_TRUE(Tap("PlayButton"));
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel"); }));
  ASSERT_TRUE(FramesUntil([] { return !UIManager::selfInstance->passPanel->isEnd; }, 200));
  while (!client->uploads.empty()) client->AnswerUpload(true);  // the game's own uploads
  ASSERT_TRUE(Tap("RankButton"));
  Frames(1);
  EXPECT_TRUE(Shown("LeaderboardPanel"));
  EXPECT_EQ(Rows(), std::vector<std::string>{"1 Zed 5K"}) << "at once, what the preload brought";
  EXPECT_EQ(client->log.back(), "upload " + kMe + " 3000");
  EXPECT_TRUE(client->gets.empty()) << "the fetch waits for the upload's answer";
  client->AnswerUpload(true);
  ASSERT_EQ(client->gets.size(), 1u);
  client->AnswerGet({{"Zed", 5000, 1}, {kMe, 3000, 2}});
  const auto rows = Display()->ShownRows();
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].rank + " " + rows[1].score, "2 3K");
  EXPECT_TRUE(rows[1].highlighted);
}

// The replay an upload carries, played again on the pure model: legal, of
// `player`'s game `number`, and making the score sent with it.
void ExpectVerifiable(const std::string& replayText, int64_t score, const std::string& player, uint64_t number) {
  const std::optional<model::Replay> replay = model::ParseReplay(replayText);
  ASSERT_TRUE(replay) << replayText;
  EXPECT_EQ(replay->start.player, player);
  EXPECT_EQ(replay->start.game, number);
  EXPECT_TRUE(model::BoundToPlayer(replay->start));
  const model::Verification v = model::VerifyReplay(*replay);
  EXPECT_TRUE(v.Legal()) << "move " << v.failedMove;
  EXPECT_EQ(v.board.Score(), score);
}

// A whole game played on the game screen: the upload during it carries the
// replay so far, the one at its end the whole game, and RANK the best
// game's, which the data folder keeps with the result; each makes the
// score sent with it and is the player's numbered game. A best record from
// before replays has no replay: the best game kept is the best one that
// has.
TEST_F(LeaderboardScreenTest, EveryUploadCarriesTheReplayOfTheGameWhoseScoreItSends) {
  StartWith([] {
    PastTutorial();
    GameUser record = *GameUser::FromJson(Storage::ReadConfig(Storage::TypeInfos, ""));
    record.bestRecord = 900000000;
    Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
    Prefs().SetInt(PrefKeys::LeaderboardOpened, 1);
    Prefs().SetInt(PrefKeys::Rated, 4);
  });
  client->playerId = "0a1b2c3d-4e5f-4a6b-8c7d-8e9f0a1b2c3d";
  client->AnswerGet({});
  ASSERT_TRUE(Tap("PlayButton"));
  ASSERT_TRUE(FramesUntil([] { return Game::main && !Game::main->dots.empty() && Game::main->RunningReplay(); }));
  Game* board = Game::main;
  const auto modelOf = [&]() -> const model::BoardModel& {
    if (!board->Model()) throw std::runtime_error("the board has no game model");
    return *board->Model();
  };
  const model::Replay* started = board->RunningReplay();
  ASSERT_NE(started, nullptr);
  EXPECT_EQ(started->start.seed, model::PlayerGameSeed(client->playerId, 1));
  // Until the board takes a touch and every tile rests in its cell.
  const auto settle = [&] {
    return FramesUntil([&] {
      if (board->IsEnding()) return true;
      if (board->holdTouchTim > 0) return false;
      for (const auto& column : board->dots)
        for (const Dot* d : column)
          if (d && (d->Position() - d->targetPos).SqrMagnitude() > 1e-6f) return false;
      return true;
    });
  };
  model::RandomStream choices(5);
  const auto move = [&] {
    if (!settle()) return false;
    sim::Chain chain;
    if (!sim::RandomChain(modelOf(), choices, chain)) return false;
    board->StartTouch(board->CellCenter(chain.cells[0].x, chain.cells[0].y));
    for (const model::Cell c : chain.Cells()) board->HoldTouch(board->CellCenter(c.x, c.y));
    board->EndTouch(board->CellCenter(chain.Cells().back().x, chain.Cells().back().y));
    return settle();
  };
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(move());
  }

  // The game screen's upload, during the game.
  client->uploads.clear();
  UIManager::selfInstance->gamePanel->SubmitScoreToLeaderboard();
  ASSERT_EQ(client->uploads.size(), 1u);
  const std::string soFar = client->uploads.back().replay;
  EXPECT_EQ(model::ParseReplay(soFar)->moves.size(), 6u);
  ExpectVerifiable(soFar, client->uploads.back().score, client->playerId, 1);
  EXPECT_EQ(client->uploads.back().score, UIManager::selfInstance->gamePanel->targetScore);

  // On to the end.
  for (int i = 0; i < 400 && !board->Finished(); ++i) {
    if (!board->IsEnding()) {
      ASSERT_TRUE(move());
    }
    Frames(1);
  }
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") || Shown("RevivePanel"); }));
  const std::string whole = board->ReplayText();
  ASSERT_GT(whole.size(), soFar.size());
  EXPECT_EQ(whole.compare(0, soFar.size() - 1, soFar, 0, soFar.size() - 1), 0) << "the moves so far come first";
  ASSERT_FALSE(client->uploads.empty());
  EXPECT_EQ(client->uploads.back().replay, whole) << "the finished game's upload";
  ExpectVerifiable(whole, client->uploads.back().score, client->playerId, 1);

  // Kept in the data folder with the result, as the best game.
  const GameUser& record = GameUser::Instance();
  ASSERT_EQ(record.replays.size(), 1u);
  EXPECT_EQ(record.bestReplay, record.replays[0]);
  const std::filesystem::path folder = platform.Dir().Path() / GameReplays::kFolder;
  EXPECT_EQ(enginetest::ReadAll((folder / record.replays[0]).string()), whole);
  EXPECT_EQ(enginetest::ReadAll((folder / GameReplays::kBestFile).string()), whole);

  // RANK sends the best game's.
  if (Shown("RevivePanel")) {
    ASSERT_TRUE(Tap("CloseButton"));
  }
  // The new-digit bonus and the level-up the game's last merges earned
  // come first.
  for (int i = 0; i < 6 && FramesUntil([this] { return Shown("BonusPanel") || Shown("LevelUpPanel"); }, 120); ++i) {
    ASSERT_TRUE(Tap(Shown("BonusPanel") ? "BonusCloseButton" : "LevelUpCollectButton"));
    Frames(150);
  }
  ASSERT_TRUE(FramesUntil([this] { return Shown("PassPanel") && !UIManager::selfInstance->passPanel->isEnd; }, 600))
      << testing::PrintToString(Visible());
  while (!client->uploads.empty()) client->AnswerUpload(true);
  ASSERT_TRUE(Tap("RankButton"));
  ASSERT_FALSE(client->uploads.empty());
  EXPECT_EQ(client->uploads.back().replay, whole);
  EXPECT_EQ(client->uploads.back().score, modelOf().Score()) << "not the best record it cannot prove";
  ExpectVerifiable(client->uploads.back().replay, client->uploads.back().score, client->playerId, 1);
}

// Without a service address nothing is asked, at the start or on the screen,
// and nothing is reported as failing: one information line says there is
// no service, and the screen shows the player among the local rows at once,
// for as long as it is open.
TEST_F(ScreenTest, WithoutAServiceNothingIsAskedAndNothingFails) {
  enginetest::LogCapture log;
  platform.network = true;
  Start([] { Prefs().SetInt(PrefKeys::CurrentScore, 300); });
  ASSERT_TRUE(Tap("LeaderboardButton"));
  Frames(1);
  LeaderboardDisplay* d = UIManager::selfInstance->leaderboardPanel->display;
  EXPECT_FALSE(d->loadingText->Object()->ActiveInHierarchy());
  EXPECT_EQ(d->ShownRows().size(), 10u);
  Frames(600);
  EXPECT_EQ(d->loads, 0);
  EXPECT_TRUE(platform.httpCalls.empty());
  std::vector<std::string> trouble, said;
  for (const auto& [level, line] : log.lines) {
    if (level != engine::LogLevel::Info) trouble.push_back(line);
    if (line.rfind("Leaderboard: no service address", 0) == 0) said.push_back(line);
  }
  EXPECT_EQ(trouble, std::vector<std::string>{});
  EXPECT_EQ(said.size(), 1u);
}

// The real service on this machine, down at first: the screen shows the
// local list and tries every two seconds; once the service is up the next
// attempt shows the board, the player's own entry highlighted.
class LeaderboardServiceTest : public ScreenTest {
 protected:
  LeaderboardServiceTest() : service(false) {
    AppSettings::Get().leaderboardUrl = service.Url();
    platform.network = true;
  }
  ~LeaderboardServiceTest() override { AppSettings::Get().leaderboardUrl.clear(); }
  onlinetest::LocalService service;
};

TEST_F(LeaderboardServiceTest, TheRetriesReachTheServiceOnceItIsUp) {
  Start([] {
    Prefs().SetInt(PrefKeys::CurrentScore, 4321);
    Prefs().SetInt(PrefKeys::LeaderboardOpened, 1);
  });
  // Someone else is on the board already: written straight into the store,
  // so the service never answers the game's start-up requests.
  {
    leaderboard::Store& store = service.Store();
    store.CreatePlayer("00000000-0000-4000-8000-000000000001", std::string(64, '1'), 0, {});
    store.Upload(AppSettings::Get().leaderboardKey, "00000000-0000-4000-8000-000000000001", "Rival", 9000, {}, 0, {});
  }
  ASSERT_TRUE(Tap("LeaderboardButton"));
  LeaderboardDisplay* d = UIManager::selfInstance->leaderboardPanel->display;
  Frames(5);
  EXPECT_EQ(d->ShownRows().size(), 10u) << "the local list";
  EXPECT_EQ(d->loads, 1);
  Frames(120);
  EXPECT_EQ(d->loads, 2) << "a second attempt after 2 s";
  EXPECT_EQ(d->ShownRows().size(), 10u);
  service.Up();
  Frames(120);
  EXPECT_EQ(d->loads, 3);
  EXPECT_EQ(RowsOf(d), (std::vector<std::string>{"1 Rival 9K"})) << "the board (the upload was made while it was down)";
  const int loads = d->loads;
  Frames(300);
  EXPECT_EQ(d->loads, loads) << "no more attempts once the board has entries";

  // Reopened after a game it shows the cache; the game's own upload went
  // through the same client: the next preload (a new start) would show it.
  bool uploaded = false;
  LeaderboardClient::Current()->UploadEntry(Prefs().GetString(PrefKeys::UserID, ""), 4321, "",
                                            [&](bool) { uploaded = true; }, nullptr);
  EXPECT_TRUE(FramesUntil([&] { return uploaded; }));
  d->LoadLeaderboard();
  Frames(2);
  EXPECT_EQ(RowsOf(d), (std::vector<std::string>{"1 Rival 9K", "2 Guest_\xE2\x80\xA6 0 4K *"}));
}

}  // namespace
}  // namespace screentest
