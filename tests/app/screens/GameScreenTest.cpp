// The game screen in the whole scene: the score counting up, the play-time
// clock, the bars, pause and resume by button and back key, restart, the
// congratulations, the way to the result or revive screen with the share
// picture and the score upload, and the gate (going on after the end:
// FinishedGameTest.cpp).
#include <gtest/gtest.h>

#include <filesystem>

#include "ads/Base.h"
#include "app/screens/GamePanel.h"
#include "app/screens/PassPanel.h"
#include "app/screens/PausePanel.h"
#include "app/screens/RevivePanel.h"
#include "app/screens/TopPanel.h"
#include "app/shell/UIManager.h"
#include "app/store/AppSettings.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/ui/BasePanel.h"
#include "board/Dot.h"
#include "board/Game.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "tests/app/screens/ScreenFixture.h"

namespace {

using engine::Prefs;
using screentest::KeepGame;
using screentest::OpenBoard;
using screentest::PastTutorial;
using screentest::ScreenTest;
using screentest::StuckBoard;

class ReadyVideos : public RewardedVideoService {
 public:
  bool IsReady() const override { return true; }
  void Show(std::function<void()>, std::function<void()>) override {}
};

class GameScreen : public ScreenTest {
 protected:
  GamePanel* Panel() const { return GamePanel::Current(); }
  std::string Label(engine::TextVisual* t) const { return t ? t->text : ""; }
  int LogLines(const enginetest::LogCapture& log, engine::LogLevel level, const std::string& start) const {
    int n = 0;
    for (const auto& [l, line] : log.lines) n += l == level && line.rfind(start, 0) == 0;
    return n;
  }
};

TEST_F(GameScreen, TheScoreCountsUpInFifthsAndSnaps) {
  StartGame([] { KeepGame(OpenBoard(), 0, 0); });
  GamePanel* p = Panel();
  p->AddScore(1);
  Frames(1);
  EXPECT_EQ(p->targetScore, 0) << "half of 1 is nothing";
  p->AddScore(3);
  Frames(1);
  EXPECT_EQ(p->nowScore, 1) << "a step of a fifth under 1 snaps";
  p->AddScore(2000);  // +1000
  std::vector<int64_t> shown;
  for (int i = 0; i < 4; ++i) {
    Frames(1);
    shown.push_back(p->nowScore);
  }
  EXPECT_EQ(shown, (std::vector<int64_t>{201, 361, 489, 591}));
  Frames(40);
  EXPECT_EQ(p->nowScore, 1001);
  EXPECT_EQ(Label(p->labNow), "1,001");
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 1001);
}

TEST_F(GameScreen, ThePlayTimeClockRunsWithTheBoardAndIsKeptWithTheGame) {
  Start([] { KeepGame(OpenBoard(), 40, 65.9f); });
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(1);
  GamePanel* p = Panel();
  ASSERT_TRUE(Shown("GamePanel"));
  EXPECT_EQ(Label(p->labCostTim), "01:05") << "65.9 s";
  EXPECT_EQ(Label(p->labNow), "40");
  Frames(6);  // 0.1 s more
  EXPECT_EQ(Label(p->labCostTim), "01:06");
  Frames(60);
  EXPECT_EQ(Label(p->labCostTim), "01:07");
  // Paused, the clock stands, and the record keeps it.
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(1);
  const float kept = GameUser::Instance().lastTime;
  EXPECT_NEAR(kept, 65.9f + 66 / 60.f, 0.05f);
  Frames(120);
  EXPECT_EQ(Label(p->labCostTim), "01:07");
  EXPECT_NEAR(p->costTim, kept, 1e-4);
  // Home and back: the kept game comes back with its clock.
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(20);
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  EXPECT_EQ(Label(p->labCostTim), "01:07");
  EXPECT_EQ(p->targetScore, 40);
}

TEST_F(GameScreen, TheBarsFrameTheBoardAndTheThemeButtonJoinsTheTopBar) {
  StartGame();
  GamePanel* p = Panel();
  const float boardTop = p->gameGo->AnchoredPosition().y + p->gameGo->Size().y / 2;
  const float barBottom = p->topRect->AnchoredPosition().y - p->topRect->Size().y / 2;
  EXPECT_NEAR(barBottom - boardTop, p->barGap, 0.01f);
  TopPanel* top = UIManager::selfInstance->topPanel;
  EXPECT_EQ(top->themeParentAnim->AnchoredPosition().y, p->topRect->AnchoredPosition().y);
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(2);
  EXPECT_EQ(top->themeParentAnim->AnchoredPosition().y, top->homeY);
}

TEST_F(GameScreen, TheBackKeyPausesAndResumesAndTheBoardStopsMeanwhile) {
  StartGame([] { KeepGame(OpenBoard(), 0, 0); });
  BackKey();
  EXPECT_TRUE(Shown("PausePanel"));
  EXPECT_EQ(Game::main->status, PLAYSTATUS::STOP);
  EXPECT_TRUE(Panel()->isEnd);
  Frames(20);
  BackKey();  // on the pause screen: resume
  Frames(1);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN);
  EXPECT_FALSE(Panel()->isEnd);
  // Twice in a row: paused, then resumed.
  BackKey();
  Frames(20);
  BackKey();
  Frames(1);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN);
}

TEST_F(GameScreen, DoubleTapsOnThePauseScreenOnlyCountOnce) {
  StartGame([] { KeepGame(OpenBoard(), 300, 12.f); });
  ASSERT_TRUE(Tap("PauseButton"));
  ASSERT_TRUE(Tap("PauseButton"));  // paused already: nothing more
  Frames(20);
  EXPECT_TRUE(Shown("PausePanel"));
  const std::vector<int> board = Game::main->Levels();
  // Both in the frame before the pause screen leaves: only the first counts.
  ASSERT_TRUE(Tap("ResumeButton"));
  ASSERT_TRUE(Tap("RestartButton"));
  ASSERT_TRUE(Tap("HomeButton"));
  Frames(2);
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_FALSE(Shown("MenuPanel"));
  EXPECT_EQ(Game::main->Levels(), board);
  EXPECT_EQ(Panel()->targetScore, 300);
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN);
}

TEST_F(GameScreen, RestartStartsAFreshGameAtNothing) {
  StartGame([] { KeepGame(OpenBoard(), 300, 95.f); });
  ASSERT_TRUE(Tap("PauseButton"));
  Frames(20);
  ASSERT_TRUE(Tap("RestartButton"));
  Frames(2);
  GamePanel* p = Panel();
  EXPECT_FALSE(Shown("PausePanel"));
  EXPECT_EQ(p->targetScore, 0);
  EXPECT_EQ(p->nowScore, 0);
  EXPECT_EQ(Label(p->labNow), "0");
  EXPECT_EQ(Label(p->labCostTim), "00:00");
  EXPECT_NE(Game::main->Levels(), OpenBoard()) << "a new deal";
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN);
  Frames(30);
  // What is kept is the new game: its board and no score.
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 0);
  EXPECT_EQ(GameUser::Instance().lastGames, Game::main->Levels());
}

TEST_F(GameScreen, TheCongratulationsFreezeGameTimeUntilTheyClose) {
  StartGame();
  GamePanel* p = Panel();
  auto& clock = runtime->GetScene().Clock();
  p->CheckDotsFor64();
  EXPECT_TRUE(p->congratulationsScreen->ActiveInHierarchy());
  EXPECT_EQ(clock.timeScale, 0.f);
  p->CheckDotsFor64();  // asked again while they show: still restores to 1
  Frames(3);
  ASSERT_TRUE(Tap("CongratsContinueButton"));
  EXPECT_FALSE(p->congratulationsScreen->ActiveInHierarchy());
  EXPECT_EQ(clock.timeScale, 1.f);
  // The back key closes them too (and does not pause behind them).
  p->CheckDotsFor64();
  BackKey();
  EXPECT_EQ(clock.timeScale, 1.f);
  EXPECT_FALSE(Shown("PausePanel"));
  // A screen that goes does not leave the time frozen.
  p->CheckDotsFor64();
  p->OnClose();
  EXPECT_EQ(clock.timeScale, 1.f);
}

// With a service set (here one that cannot be reached) the end of a game
// uploads the target score, and a failure is an error; without one nothing
// is sent and nothing fails.
TEST_F(GameScreen, TheEndOfAGameWritesTheSharePictureAndUploadsTheTargetScore) {
  for (const bool service : {true, false}) {
    SCOPED_TRACE(service ? "a service that cannot be reached" : "no service set");
    AppSettings::Get().leaderboardUrl = service ? "http://127.0.0.1:1" : "";
    enginetest::LogCapture log;
    platform.failScreenshots = true;
    platform.screenshots.clear();
    const std::string share = (platform.Dir().Path() / "share.png").string();
    enginetest::WriteAll(share, "an older picture");
    StartGame([] {
      KeepGame(StuckBoard(), 1234567, 5.f);
      Prefs().SetString(PrefKeys::Nickname, "Ada Lovelace Byron");
    });
    // The restored board's lock runs out, the wave runs, the game ends.
    ASSERT_TRUE(FramesUntil([] { return Game::main->status == PLAYSTATUS::STOP; }));
    ASSERT_TRUE(FramesUntil([this] { return !Shown("GamePanel"); }));
    Frames(2);  // the service's answers
    ASSERT_EQ(platform.screenshots, (std::vector<std::string>{share}));
    EXPECT_FALSE(std::filesystem::exists(share)) << "the older picture went first";
    // The score label shows 1.2M; the number sent is the score itself.
    EXPECT_EQ(
        LogLines(log, engine::LogLevel::Info, "📤 Uploading score for: Ada Lovela... | Score: 1234567 | Level: 1"),
        service ? 2 : 0)
        << "at the end and when the game screen goes";
    EXPECT_EQ(LogLines(log, engine::LogLevel::Error, "❌ Upload failed for Ada Lovela..."), service ? 2 : 0);
    // Beyond the refused picture, the warnings and errors are the service's.
    std::vector<std::string> trouble;
    for (const auto& [level, line] : log.lines)
      if (level != engine::LogLevel::Info && line.rfind("The share picture", 0) != 0) trouble.push_back(line);
    const std::vector<std::string> expected = {"Preload failed, will retry when opened.",
                                               "❌ Upload failed for Ada Lovela...", "❌ Upload failed for Ada Lovela..."};
    EXPECT_EQ(trouble, service ? expected : std::vector<std::string>());
    runtime->Close();
  }
  AppSettings::Get().leaderboardUrl.clear();
}

TEST_F(GameScreen, TheEndLeadsToTheResultScreenWithTheGameScreenAsPreviousPanel) {
  StartGame([] { KeepGame(StuckBoard(), 800, 5.f); });
  ASSERT_TRUE(FramesUntil([] { return Game::main->status == PLAYSTATUS::STOP; }));
  // From the end on the screen takes no taps and no back key.
  Tap("PauseButton");
  BackKey();
  EXPECT_FALSE(Shown("PausePanel"));
  // 0.1 s to the picture (the back key took a frame), 0.5 s more to the
  // result.
  Frames(4);
  EXPECT_TRUE(platform.screenshots.empty());
  Frames(2);
  EXPECT_EQ(platform.screenshots.size(), 1u);
  EXPECT_TRUE(FramesUntil([&] { return Shown("PassPanel"); }, 32));
  EXPECT_FALSE(Shown("GamePanel"));
  EXPECT_EQ(UIManager::selfInstance->prePanel, Panel());
  EXPECT_EQ(Panel()->targetScore, 800) << "the result screen reads the final score";
  EXPECT_FALSE(platform.screenshots.empty());
  EXPECT_TRUE(std::filesystem::exists(platform.Dir().Path() / "share.png"));
}

TEST_F(GameScreen, WithAVideoReadyTheReviveOfferComesOncePerGame) {
  ReadyVideos videos;
  Base::rewardedVideos = &videos;
  StartGame([] { KeepGame(StuckBoard(), 800, 5.f); });
  ASSERT_TRUE(GameUser::Instance().isNewGame);
  ASSERT_TRUE(FramesUntil([&] { return Shown("RevivePanel"); }));
  Frames(60);
  EXPECT_TRUE(Shown("RevivePanel"));
  EXPECT_FALSE(Shown("PassPanel"));
  EXPECT_TRUE(Shown("GamePanel")) << "the offer shows over the game";
  EXPECT_FALSE(GameUser::Instance().isNewGame);
  // Declined, the revive screen hands over to the result screen.
  UIManager::selfInstance->revivePanel->Object()->SetActive(false);
  Panel()->ToPassPanel();
  Frames(1);
  EXPECT_TRUE(Shown("PassPanel"));
  EXPECT_EQ(UIManager::selfInstance->prePanel, Panel());
}

TEST_F(GameScreen, PlayAfterAFinishedGameStartsAtNothing) {
  StartGame([] { KeepGame(StuckBoard(), 800, 30.f); });
  ASSERT_TRUE(FramesUntil([&] { return Shown("PassPanel"); }));
  // The result screen forgets the game; after its count it closes to the
  // home menu.
  ASSERT_TRUE(FramesUntil([&] { return Shown("RatePanel"); }));
  ASSERT_TRUE(Tap("LaterButton"));
  Frames(30);
  ASSERT_TRUE(Tap("CloseButton"));
  Frames(20);
  ASSERT_TRUE(Shown("MenuPanel"));
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(2);
  EXPECT_EQ(Panel()->targetScore, 0);
  EXPECT_EQ(Label(Panel()->labNow), "0");
  EXPECT_EQ(Label(Panel()->labCostTim), "00:00");
  EXPECT_EQ(Prefs().GetInt(PrefKeys::CurrentScore, -1), 0);
}

TEST_F(GameScreen, WithoutAResultScreenTheNextGameStartsAtNothing) {
  StartGame([] { KeepGame(StuckBoard(), 800, 30.f); });
  // A scene without the result screen.
  UIManager::selfInstance->passPanel->Object()->Destroy();
  UIManager::selfInstance->passPanel = nullptr;
  ASSERT_TRUE(FramesUntil([] { return Game::main->status == PLAYSTATUS::STOP; }));
  ASSERT_TRUE(FramesUntil([] { return Game::main->status == PLAYSTATUS::RUN; }));
  EXPECT_TRUE(Shown("GamePanel"));
  EXPECT_EQ(Game::main->status, PLAYSTATUS::RUN);
  EXPECT_EQ(Panel()->targetScore, 0);
  EXPECT_NE(Game::main->Levels(), StuckBoard());
}

TEST_F(GameScreen, TheUploadComesThreeMinutesOfGameTimeAfterTheScreenShows) {
  platform.frameSeconds = 0.25;
  enginetest::LogCapture log;
  AppSettings::Get().leaderboardUrl = "http://127.0.0.1:1";
  Start();
  ASSERT_TRUE(Tap("PlayButton"));
  Frames(1);
  ASSERT_TRUE(Shown("GamePanel"));
  const int before = LogLines(log, engine::LogLevel::Info, "📤");
  Frames(4 * 180 - 2);
  EXPECT_EQ(LogLines(log, engine::LogLevel::Info, "📤"), before);
  Frames(4);
  EXPECT_EQ(LogLines(log, engine::LogLevel::Info, "📤"), before + 1);
  Frames(4 * 200);
  EXPECT_EQ(LogLines(log, engine::LogLevel::Info, "📤"), before + 1) << "once a showing";
  AppSettings::Get().leaderboardUrl.clear();
}

TEST_F(GameScreen, TheScreenAsksTheGateAtOnceOrAfterADelayThatANewOneReplaces) {
  StartGame();
  const int start = GateRequests();
  Panel()->InvokeAds();
  EXPECT_EQ(GateRequests(), start + 1);
  Panel()->DelayNgs(0.5f);
  Frames(15);
  Panel()->DelayNgs(0.5f);
  Frames(25);
  EXPECT_EQ(GateRequests(), start + 1);
  Frames(10);
  EXPECT_EQ(GateRequests(), start + 2);
}

// The stocks of a player who had the first-launch bonus long ago.
void Stocks(int hint, int hammer, int undo) {
  Prefs().SetInt(PrefKeys::LightTip, hint);
  Prefs().SetInt(PrefKeys::RemoveTip, hammer);
  Prefs().SetInt(PrefKeys::UndoTip, undo);
  Prefs().SetInt(PrefKeys::FirstTimeRewardGiven, 1);
}

TEST_F(GameScreen, TheCountsShowTheStocksAndTheHammerGivesWayToItsCancel) {
  StartGame([] {
    PastTutorial();  // the power-ups wait until the tutorial is done
    Stocks(3, 2, 4);
  });
  Base* videos = Base::_instance;
  ASSERT_TRUE(videos);
  EXPECT_EQ(Label(videos->ligtCount), "3");
  EXPECT_EQ(Label(videos->removeCount), "2");
  EXPECT_EQ(Label(videos->undoCount), "4");
  GamePanel* p = Panel();
  EXPECT_EQ(p->undoImg->sprite, p->undoDisable) << "no move to undo yet";
  // While the hammer waits for a tile, the cancel button is the way out.
  Game::main->tipStatus = TIPSTATUS::REMOVE;
  Frames(1);
  EXPECT_FALSE(p->lightGo->ActiveSelf());
  EXPECT_FALSE(p->removeGo->ActiveSelf());
  EXPECT_FALSE(p->undoGo->ActiveSelf());
  ASSERT_TRUE(Tap("CancelButton"));
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::NONE);
  Frames(1);
  EXPECT_TRUE(p->lightGo->ActiveSelf());
  EXPECT_FALSE(p->cancelGo->ActiveSelf());
}

// Column 0 holds six 8s under a 256; the rest has no equal neighbours near it.
std::vector<int> ChainBoard() {
  return {2, 2,  2,  2, 2, 2, 7,  3,  4,  5,  6, 7,  8,  9,  5,  6,  7, 8,
          9, 10, 11, 7, 8, 9, 10, 11, 12, 13, 9, 10, 11, 12, 13, 14, 15};
}

TEST_F(GameScreen, TheHintSpendsItsStockAndDoesNothingWithoutOne) {
  StartGame([] {
    KeepGame(OpenBoard(), 0, 0);
    Stocks(0, 0, 0);
  });
  Frames(40);  // the restored board's lock
  ASSERT_TRUE(Tap("HintButton"));
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::NONE);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LightTip, -1), 0);
  Prefs().SetInt(PrefKeys::LightTip, 2);
  ASSERT_TRUE(Tap("HintButton"));
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::LIGHT);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LightTip, -1), 1);
  Frames(1);
  EXPECT_EQ(Label(Base::_instance->ligtCount), "1");
  // Paused, the buttons do nothing.
  Game::main->ClearTipStatus();
  ASSERT_TRUE(Tap("PauseButton"));
  Panel()->OnLight();
  Panel()->OnRemove();
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::NONE);
  EXPECT_EQ(Prefs().GetInt(PrefKeys::LightTip, -1), 1);
}

TEST_F(GameScreen, TheHammerHidesTheButtonsUntilItsTileIsHit) {
  StartGame([] {
    KeepGame(OpenBoard(), 0, 0);
    Stocks(0, 2, 0);
  });
  Frames(40);
  GamePanel* p = Panel();
  ASSERT_TRUE(Tap("HammerButton"));
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::REMOVE);
  Frames(1);
  EXPECT_FALSE(p->removeGo->ActiveSelf());
  EXPECT_TRUE(p->cancelGo->ActiveSelf());
  EXPECT_TRUE(p->cancelGo2->ActiveSelf());
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RemoveTip, -1), 2) << "spent only when a tile is hit";
  // A short tap on a tile: the board takes the stock and calls back.
  Game::main->StartTouch(Game::main->CellCenter(2, 3));
  Game::main->EndTouch(Game::main->CellCenter(2, 3));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::RemoveTip, -1), 1);
  EXPECT_EQ(Game::main->tipStatus, TIPSTATUS::NONE);
  EXPECT_TRUE(p->removeGo->ActiveSelf());
  EXPECT_FALSE(p->cancelGo->ActiveSelf());
  Frames(1);
  EXPECT_EQ(Label(Base::_instance->removeCount), "1");
  EXPECT_EQ(p->undoImg->sprite, p->undoEnable) << "the blow can be undone";
}

TEST_F(GameScreen, UndoNeedsAMoveAndAStockAndGivesTheScoreBack) {
  StartGame([] {
    KeepGame(ChainBoard(), 0, 0);
    Stocks(0, 0, 0);
  });
  Frames(40);
  ASSERT_TRUE(Tap("UndoButton"));  // nothing to undo
  Prefs().SetInt(PrefKeys::UndoTip, 2);
  ASSERT_TRUE(Tap("UndoButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::UndoTip, -1), 2) << "without a move, whatever the stock";
  // Six 8s merge; the undo then puts the board and the score back.
  Game* game = Game::main;
  game->StartTouch(game->CellCenter(0, 0));
  for (int y = 1; y < 6; ++y) game->HoldTouch(game->CellCenter(0, y));
  game->EndTouch(game->CellCenter(0, 5));
  ASSERT_TRUE(FramesUntil([&] { return game->holdTouchTim <= 0; }));
  ASSERT_GT(Panel()->targetScore, 0);
  Prefs().SetInt(PrefKeys::UndoTip, 0);
  ASSERT_TRUE(Tap("UndoButton"));
  ASSERT_TRUE(game->undoDotList) << "no stock: nothing spent, nothing undone";
  Prefs().SetInt(PrefKeys::UndoTip, 1);
  ASSERT_TRUE(Tap("UndoButton"));
  EXPECT_EQ(Prefs().GetInt(PrefKeys::UndoTip, -1), 0);
  EXPECT_FALSE(game->undoDotList);
  EXPECT_EQ(Panel()->targetScore, 0);
  Frames(120);
  EXPECT_EQ(game->Levels(), ChainBoard());
}

TEST_F(GameScreen, AFeedbackFadesInHoldsASecondAndFadesOut) {
  StartGame();
  engine::SceneObject* note = Panel()->Object()->CreateChild("Note");
  note->SetActive(false);
  Panel()->FadeInOutFeedback(note);
  EXPECT_TRUE(note->ActiveSelf());
  auto* group = note->GetComponent<engine::FadeGroup>();
  ASSERT_TRUE(group);
  Frames(15);  // a quarter of a second: half-way in
  EXPECT_NEAR(group->alpha, 0.5f, 0.05f);
  Frames(20);
  EXPECT_EQ(group->alpha, 1.f);
  Frames(50);  // within the second it is held
  EXPECT_EQ(group->alpha, 1.f) << "held";
  ASSERT_TRUE(FramesUntil([&] { return !note->ActiveSelf(); }, 60));
  EXPECT_EQ(group->alpha, 0.f);
}

TEST_F(GameScreen, ANewPlayerIsTaughtByTheHandOnFourBoardsAndThenPlays) {
  StartGame();  // a new install
  GamePanel* p = Panel();
  Game* game = Game::main;
  ASSERT_TRUE(game->isGuide);
  // The hand points at the first tile of the chain; the step stands in the
  // score's place, what to do where the power-ups will be.
  const engine::Vec2 first = game->guideDot.at(0)->Position();
  game->guideMvTime = 0;
  Frames(1);
  ASSERT_TRUE(p->guideHand->ActiveSelf());
  const engine::Vec2 handAt = p->guideHand->WorldPosition(), tileAt = game->BoardToWorld(first);
  EXPECT_NEAR(handAt.x, tileAt.x, 0.05f);
  EXPECT_NEAR(handAt.y, tileAt.y, 0.05f);
  EXPECT_TRUE(p->txtGuide->ActiveSelf());
  EXPECT_EQ(Label(p->guideStepText), "1 / 4");
  EXPECT_FALSE(p->labNow->Object()->ActiveSelf());
  EXPECT_TRUE(p->guideCaption->Object()->ActiveSelf());
  EXPECT_EQ(Label(p->guideCaption), p->guideCaptions[0]);
  EXPECT_FALSE(Tap("HintButton")) << "no power-ups in the tutorial";

  for (int step = 0; step < 4; ++step) {
    SCOPED_TRACE(testing::Message() << "step " << step);
    ASSERT_TRUE(FramesUntil([&] { return game->guideDot.size() >= 2 && p->guideHand->ActiveSelf(); }, 120));
    EXPECT_EQ(Label(p->guideStepText), std::to_string(step + 1) + " / 4");
    EXPECT_EQ(Label(p->guideCaption), p->guideCaptions[static_cast<size_t>(step)]);
    const std::vector<Dot*> chain = game->guideDot;
    game->StartTouch(chain[0]->Position());
    Frames(1);
    EXPECT_FALSE(p->guideHand->ActiveSelf()) << "the first touch sends the hand away";
    EXPECT_FALSE(p->txtGuide->ActiveSelf());
    EXPECT_TRUE(p->labNow->Object()->ActiveSelf());
    for (size_t i = 1; i < chain.size(); ++i) game->HoldTouch(chain[i]->Position());
    game->EndTouch(chain.back()->Position());
    // Until the next board comes, the caption is this board's.
    Frames(50);
    EXPECT_TRUE(p->guideCaption->Object()->ActiveSelf());
    EXPECT_EQ(Label(p->guideCaption), p->guideCaptions[static_cast<size_t>(step)]);
  }
  // The tutorial is over: a full board, the power-ups, the score, and the
  // first game's clock from 00:00, however long the tutorial took.
  ASSERT_TRUE(FramesUntil([&] { return !game->isGuide; }, 30));
  EXPECT_EQ(GameUser::Instance().guideStep, 4);
  EXPECT_LT(p->costTim, 0.05f);
  EXPECT_EQ(Label(p->labCostTim), "00:00");
  Frames(60);
  for (int level : game->Levels()) EXPECT_GE(level, 1);
  EXPECT_FALSE(p->guideHand->ActiveSelf());
  EXPECT_FALSE(p->guideCaption->Object()->ActiveSelf());
  EXPECT_TRUE(Tap("HintButton"));
  EXPECT_TRUE(p->labNow->Object()->ActiveSelf());
}

}  // namespace
