// The in-game screen around the board: the bars placed around it, the level,
// the score counting up towards its target, the play-time clock, the hint,
// hammer and undo buttons with their counts, the tutorial hand's hook, pause
// and resume, the way to the result screen, and the score upload.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/store/GameHistory.h"
#include "app/ui/BasePanel.h"
#include "board/BoardListener.h"
#include "engine/Math.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

class GamePanel : public BasePanel, public BoardListener {
 public:
  // ---- scene references, set by the layout
  engine::SceneObject* congratulationsScreen = nullptr;  // shown by CheckDotsFor64
  // The result screen's object; when unset, the scene root's result screen.
  engine::SceneObject* PassPanel = nullptr;
  int64_t lastFeedbackShown = 0;
  int64_t lastFeedbackValue = 0;
  engine::PushButton* shopButton = nullptr;  // may be absent
  bool lastGuideState = false;
  engine::SceneObject* tipImg = nullptr;  // hidden whenever the buttons are refreshed; may be absent
  // The hint, hammer and undo buttons.
  engine::SceneObject* lightGo = nullptr;
  engine::SceneObject* removeGo = nullptr;
  engine::SceneObject* undoGo = nullptr;
  engine::ImageVisual* undoImg = nullptr;  // the undo button's picture
  std::string undoEnable, undoDisable;     // undo available / not available
  // The cancel controls of a running hammer: the button and its line.
  engine::SceneObject* cancelGo = nullptr;
  engine::SceneObject* cancelGo2 = nullptr;
  engine::SceneObject* guideHand = nullptr;  // the tutorial hand
  engine::SceneObject* topRect = nullptr;    // the bars above and below the board
  engine::SceneObject* bottomRect = nullptr;
  engine::SceneObject* gameGo = nullptr;  // the board's container
  engine::SceneObject* costTimeGo = nullptr;
  engine::TextVisual* labCostTim = nullptr;  // the play-time label
  engine::TextVisual* labNow = nullptr;      // the score label
  engine::SceneObject* txtGuide = nullptr;   // the tutorial text, in the score's place
  engine::TextVisual* guideStepText = nullptr;  // on it: the step ("1 / 4"); may be absent
  // The line that says what to do on each tutorial board, shown while the
  // tutorial runs (may be absent), and its texts by step.
  engine::TextVisual* guideCaption = nullptr;
  std::vector<std::string> guideCaptions;
  float costTim = 0;                         // play time of the current game, seconds
  int64_t nowScore = 0;                      // score shown
  int64_t targetScore = 0;                   // score of the current game
  engine::TextVisual* levelText = nullptr;   // may be absent
  engine::SceneObject* objectToDisableDuringGuide = nullptr;

  // ---- layout values (canvas units)
  float barGap = 10;        // between the board and the top bar
  float phoneBottomY = 96;  // the bottom bar's height above the canvas bottom
  float tabletBottomY = 96;
  // With a banner below: the top bar's least distance from the canvas top.
  float bannerTopMargin = 36;

  // The game screen of the scene root, if there is one.
  static GamePanel* Current();
  // The object of the screen named `name` (each screen's object is named
  // after its class) under the scene root's canvas; nullptr when the scene
  // has no such screen yet.
  static engine::SceneObject* ScreenObject(const std::string& name);

  // ---- what the board reports (the layout makes this the board's listener)
  void AddScore(int64_t addNum) override;
  // The game's counters in the history: its moves, its longest chain and
  // its highest tile.
  void Merged(int tiles, int64_t value) override;
  // The one place a new game starts: the score and the play-time clock go
  // to 0, no game is kept and the revive may be offered again.
  void GameStarted() override;
  // The one place a game ends: the best score is raised and the game's
  // entry goes into the history, both written at once; the finished game is
  // no longer kept, the score is sent (its answer is the entry's verdict),
  // and the revive offer or the result screen follows. The board stays as the
  // player lost it.
  void GameFinish() override;
  // Whether the game's last end raised the best score (the result screen
  // announces it); the first finished game always does.
  bool EndedWithNewBest() const { return targetScore > bestBeforeEnd_; }
  // True the first time it is asked for the game on the board, then false
  // until a new game starts: a game a revive, a rescue or a continue went
  // on with is still one finished game.
  bool CountFinishedGame() { return !std::exchange(counted_, true); }
  // The hammer blow is over: the power-up buttons come back.
  void FinishRemove() override;
  // Shows or hides the tutorial hand pointing at `newPos` (the board's
  // layout units); while it shows, the tutorial text shows instead of the
  // score.
  void UpdateGuideHand(bool isShow, engine::Vec2 newPos) override;

  // Starts the board: a kept game with its stored score and play time, or
  // a new game (a fresh deal, or the tutorial) at 0.
  void UpdateLevel();
  void UpdateTipStatus1();  // the three power-up buttons show
  void UpdateTipStatus2();  // they give way to the cancel controls

  // ---- controls (also called by the pause, revive and result screens)
  // The hint, hammer and undo buttons: each acts only with its stock (the
  // undo also with a move to undo) and never while the screen is locked.
  void OnLight();
  void OnRemove();
  void OnUndo();
  void OnCancel();
  // The pause button and the back key: stops the board and shows the pause
  // screen.
  void OnPauseButton();
  void OnPause();
  void OnResume();
  void OnRestart();
  // Lets the game go without keeping it (the full reset): the board and the
  // score are no longer offered to the saves and the screen hides.
  void ForgetGame();
  void OnClose();
  // The revive screen's reward: the board is rearranged and play goes on.
  void GameRevive();
  // Switches to the result screen (the game screen is then the previous
  // panel).
  void ToPassPanel();
  // Shows the game screen again to go on with the board as it is (after a
  // rescue or a continue): the board is not started again and the score and
  // the play time stay.
  void ShowToGoOn();
  void CheckDotsFor64();
  // Closes the congratulations and lets game time run again.
  void CloseCongratulations();
  // Sends the score; `onVerdict` hears what the service's answer says of
  // the game (at once without a service).
  void SubmitScoreToLeaderboard(std::function<void(Verdict)> onVerdict = nullptr);
  // Asks the interstitial gate after `delayTim` seconds of game time (a
  // pending request is replaced).
  void DelayNgs(float delayTim);
  void InvokeAds();
  void ShowFeedback(int64_t number);
  // Fades `obj` in, holds it a second and fades it out (then hides it).
  void FadeInOutFeedback(engine::SceneObject* obj);

  static bool IsTablet();
  // The screen's number form: 1,234 / 1.5M / 2B / 3T.
  static std::string FormatScore(int64_t value);
  // Whole minutes (two digits under ten minutes) and seconds: 05:07, 100:00.
  static std::string FormatPlayTime(float seconds);

  static constexpr float kUploadDelaySeconds = 180.f;

  void OnCreated() override;
  void OnShown() override;
  void OnHidden() override;
  void OnFrame() override;
  void OnAppPaused(bool paused) override;
  void OnDestroyed() override;

 private:
  void HideGuide();
  // The tutorial's caption follows the tutorial and the step of its board.
  void ShowGuideCaption(bool tutorial);
  static int GuideStepShown();
  void PlaceBars();
  // Canvas units at the bottom the banner needs now (0 without one).
  static float BannerRoom();
  // While an ad's screen covers the game, the board stands still.
  void HoldForAds();
  void ShowPlayTime();
  void SaveShareScreenshot();
  void StartNextGame();
  engine::Routine GoToPassPanel();
  engine::Routine DelayedUpload();
  engine::Routine FadeInOut(engine::SceneObject* obj);

  int backKeyHandler_ = 0;
  bool goOn_ = false;  // the next show keeps the board
  // The board on screen is a game to keep (not one that has ended, or one
  // being started): only then does a save snapshot it into the record.
  bool offersGame_ = false;
  long shownSecond_ = -1;       // the whole second the clock label shows
  float frozenTimeScale_ = -1;  // the time scale the congratulations froze
  engine::RoutineHandle upload_;
  float placedRoom_ = -1;     // the banner room the bars were placed for
  float boardHomeY_ = 0;      // the board's place and the caption's without a banner
  float captionHomeY_ = 0;
  bool heldForAd_ = false;    // the board was stopped for an ad
  int64_t bestBeforeEnd_ = -1;  // the best score before the game's last end
  bool counted_ = false;        // the game on the board was counted as finished
};
