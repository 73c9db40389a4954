// The board controller: the 5 x 7 hex-offset board, its tiles and links,
// touch and chain, merge and score, spawn and refill, the end of a game and
// the board's save. It is the one class the rest of the game talks to about
// the board; its pure rules are free functions in board/Rules.h, and its
// implementation has a file per concern (Game.cpp, GameTouch.cpp,
// GameMerge.cpp, GameRefill.cpp, GameEnd.cpp, GamePowerUps.cpp,
// GameCrowns.cpp, GameGuide.cpp, GameSave.cpp).
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "board/BoardListener.h"
#include "board/Dot.h"
#include "board/Line.h"
#include "board/NumberFormat.h"
#include "board/Rules.h"
#include "board/TouchBase.h"
#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "engine/Visuals.h"

namespace engine {
class SoundSource;
}
class BoardEffects;

enum class PLAYSTATUS { NONE = 0, RUN = 1, STOP = 2 };
enum class TIPSTATUS { NONE = 0, LIGHT = 1, REMOVE = 2 };

struct SimpleDot {
  int numberLevel = 0;
  engine::Vec2 mPos{0, 0};
};

using OnInvokeUpdate = std::function<void(float timDelta)>;

class Game : public engine::Component {
 public:
  static Game* main;

  // ---- board model and geometry
  int cellSizeX = 0, cellSizeY = 0;
  float cellHeight = 180.f;       // set in the scene
  float cellWidth = 0;
  engine::Vec2 offset{40, 30};    // set in the scene
  engine::Vec2 zeroOddPos{0, 0};
  engine::Vec2 zeroEvenPos{0, 0};
  std::vector<std::vector<Dot*>> dots;  // [x][y]; null is an empty cell
  PLAYSTATUS status = PLAYSTATUS::NONE;
  float holdTouchTim = 0;
  float touchTime = 0;
  engine::SceneObject* dotsParent = nullptr;
  engine::SceneObject* linesParent = nullptr;
  std::deque<Dot*> cacheDots;
  std::deque<Line*> cacheLines;
  std::vector<Line*> linkLines;
  int nowLinkLv = -1, maxLinkLv = -1;
  TouchBase* touchBase = nullptr;

  static constexpr const int (&CheckArrow)[6][2] = rules::kArrow;
  static const int64_t levelMilestones[31];
  std::set<int64_t> unlockedMilestones;
  int64_t lastMilestoneUnlocked = 0;

  // Hears the score of each merge and the end of a game (the game screen).
  BoardListener* listener = nullptr;
  // Draws the merges' bursts and the hammer's shards over the tiles; may be
  // absent.
  BoardEffects* effects = nullptr;

  // ---- chain
  // The tutorial hand shows; the first touch on a tile hides it.
  bool needGuideHand = true;

  // ---- merge and scoring (scene references)
  engine::SceneObject* greatObject = nullptr;
  engine::SceneObject* awesomeObject = nullptr;
  engine::SceneObject* amazingObject = nullptr;
  engine::SceneObject* ohWowObject = nullptr;
  engine::SoundSource* greatAudioSource = nullptr;
  engine::SoundSource* awesomeAudioSource = nullptr;
  engine::SoundSource* amazingAudioSource = nullptr;
  engine::SoundSource* ohWowAudioSource = nullptr;
  engine::TextVisual* floatingScoreText = nullptr;
  engine::TextVisual* diamondQuantity = nullptr;
  engine::Vec3 originalTextPosition{0, 0, 0};
  engine::RoutineHandle riseHandle;
  engine::RoutineHandle hideFeedbackHandle;  // hides the praise word shown last
  engine::Color startColor{0.2f, 1.f, 0.2f, 1.f};
  engine::Color endColor{0.2f, 1.f, 0.2f, 0.f};

  // ---- undo snapshot and power-up mode
  std::optional<SimpleDot> undoDotTarget;
  std::optional<std::vector<SimpleDot>> undoDotList;
  int64_t undoScore = 0;
  TIPSTATUS tipStatus = TIPSTATUS::NONE;

  // ---- tutorial
  bool isGuide = true;
  std::vector<Dot*> guideDot;  // the tutorial board's tiles, in the hand's order
  float guideMvTime = 0;       // the hand's progress along its path

  // ---- crowns and milestones (scene references; each may be absent)
  std::set<std::pair<int, int>> previousCrownedPositions;  // crowned cells after the last update
  engine::ImageVisual* crownPopupImage = nullptr;  // the double-up announcement
  engine::SoundSource* crownSoundEffect = nullptr;
  engine::RoutineHandle crownPopupHandle;
  engine::SceneObject* doubleUpObject = nullptr;  // the second double-up mark
  engine::SoundSource* Confetti_Sound = nullptr;
  engine::SceneObject* ConfettiEffect = nullptr;
  engine::SceneObject* ObjectToActive = nullptr;  // the level-up display
  engine::TextVisual* levelText = nullptr;        // shows the player level
  // The text of the player level, "Level : N", in the selected language.
  static std::string LevelCaption();
  // Binds `label` to LevelCaption, so it follows a change of language.
  static void ShowLevel(engine::TextVisual* label);

  // ---- saved board text
  std::vector<int> lastGames;

  // Scene objects shown or hidden by the board.
  engine::SceneObject* BGActive = nullptr;
  engine::SceneObject* BGNonActive = nullptr;
  engine::SceneObject* image1 = nullptr;

  // ---- operations: model and geometry
  void GameInit();
  void GameClear(bool isRemove);
  void ClearAllDots();
  void ResetAllDotScales();
  Dot* NewDot(int numberLevel, int x, int y, engine::Vec2 startPos);
  void RecycleDot(Dot* dot);
  Line* NewLine(Dot* lDot);
  void RecycleLine(Line* line);
  void ClearLine(bool isRemove, int maxNum);
  static std::string FormatNumber(int64_t number) { return numberformat::Short(number); }
  static std::string FormatScore(int64_t value) { return numberformat::Score(value); }
  static bool IsTablet();
  static bool IsTablet(int widthPx, int heightPx, float dpi);

  engine::Vec2 CellCenter(int x, int y) const;
  engine::Vec2 CellCenter(engine::Vec2 cell) const { return CellCenter(static_cast<int>(cell.x), static_cast<int>(cell.y)); }
  // The cell under a layout point; false when it is off the board.
  bool PointToCell(engine::Vec2 p, int& x, int& y) const;
  bool InBoard(int x, int y) const { return x >= 0 && x < cellSizeX && y >= 0 && y < cellSizeY; }
  // Neighbour k (CheckArrow order) of a cell; false when it is off the board.
  bool Neighbour(int x, int y, int k, int& nx, int& ny) const;
  bool AreNeighbours(int x1, int y1, int x2, int y2) const;
  Dot* DotAt(int x, int y) const { return InBoard(x, y) && !dots.empty() ? dots[x][y] : nullptr; }
  // The board's levels as a plain grid (empty before the board exists).
  rules::LevelGrid Grid() const;

  // ---- per-frame step and callbacks
  void Step();
  void AddScaleUpdate(const void* owner, OnInvokeUpdate fn);
  void RemoveScaleUpdate(const void* owner);
  void AddUnscaleUpdate(const void* owner, OnInvokeUpdate fn);
  void RemoveUnscaleUpdate(const void* owner);

  // ---- touch and chain
  void OnTouched(int index, TouchBaseType touchType, engine::Vec3 touchPos);
  // Screen pixels to the board's layout units.
  engine::Vec2 ScreenToBoard(engine::Vec2 screen) const;
  engine::Vec2 BoardToWorld(engine::Vec2 local) const;
  // A touch event at a point of the board's layout (a finger's, or the
  // keyboard's focus on a cell): dropped while tiles settle, outside play
  // and while the game ends.
  void TouchAt(TouchBaseType touchType, engine::Vec2 point);
  void StartTouch(engine::Vec2 pos);
  void HoldTouch(engine::Vec2 pos);
  void EndTouch(engine::Vec2 pos);

  // ---- merge and scoring
  using Praise = rules::Praise;
  static Praise PraiseFor(size_t n, int64_t highest) { return rules::PraiseFor(n, highest); }
  int64_t GetHighestBlockValue() const;
  void UpdateHighestBlock();
  void CheckAndUnlockNewRange(int64_t value);
  void ShowFloatingScore(int64_t score, engine::Vec3 startPosition);
  void UpdateText();
  // The coin label shows `coins` (it follows every change of the balance).
  void ShowBalance(int coins);
  int balanceHandler_ = 0;
  engine::Routine HideFeedbackAfterDelay(engine::SceneObject* obj, float delay);
  // Moves the floating score 2.5 units up from `start` in 2.5 s, fading it
  // out, then puts it back in its place, hidden.
  engine::Routine RiseFloatingScore(engine::TextVisual* text, engine::Vec2 start);

  // ---- spawn and refill
  void FillDots(bool firstFill);
  int GetHighestTileLevel() const;
  static int GetDynamicMinSpawnLevel(int highestLevel) { return rules::DynamicMinSpawnLevel(highestLevel); }
  static int GetWeightedRandomLevel(int minLevel, int maxLevel) {
    return rules::WeightedRandomLevel(minLevel, maxLevel);
  }
  void RemoveOneRandomDotAndRefill();

  // ---- power-ups, revive and the scene's board controls
  // The game screen decides when a power-up may be used (stocks, the end of
  // a game). From the end test until the game has finished (IsEnding) the
  // board refuses them all, and the touches too; each returns whether it
  // acted. While a finger holds a chain (a second finger, a key or a script
  // can reach a control meanwhile) the three power-ups are refused, and the
  // revive, the reset and cancel controls and a rescue's clearing first
  // drop the chain: a chain's tiles must stay where the chain found them.
  //
  // Lights every tile that has a neighbour of its own level (none may).
  bool TipLight();
  // Hammer mode: every tile shakes and the next short tap removes its tile
  // (the hammer's stock goes down then, and the listener hears FinishRemove).
  bool TipRemove();
  // Leaves hint or hammer mode.
  void ClearTipStatus();
  // Undoes the last merge or hammer blow; false (and nothing spent) without
  // an undo snapshot. Takes one undo from the stock and the merge's score
  // back through the listener.
  bool TipUndo();
  // Sorts the board's tiles along a snake from the bottom, highest first, so
  // equal tiles touch, and lets the game go on (the same game, on the board
  // it ended with).
  bool Revive();
  // A control of the scene: deals a fresh full board (score and status stay).
  void OnResetButtonPressed();
  // A control of the scene: starts the board again from the saved board.
  void CancelPanel();
  // Clears up to `n` random tiles at once (all there are when the board
  // holds fewer) and returns how many; the caller refills. The undo
  // snapshot goes: it no longer fits the board.
  int ClearRandomTiles(int n);
  // True from the end test that found no move until the game has finished.
  bool IsEnding() const { return IsInvoking("GameFinish"); }
  // A finger is on the board with a chain begun (one tile or more).
  bool ChainHeld() const { return !linkLines.empty(); }

  // ---- end of game
  // A game ends at its first board without a move (GameFinish); a revive, a
  // rescue or a continue goes on with that game on that board, and the next
  // game starts with the next board started without a kept game.
  void CheckEnd(bool isTip);
  void GameFinish();
  // The board shows a game that has finished: from GameFinish until the
  // game goes on or the next board starts. It is stopped, is not judged
  // again, and is never kept as a running game.
  bool Finished() const { return gameFinished_; }
  // The rescue and the continue of the result screen: clears up to `n`
  // random tiles of the board at once, lets the columns fall and new tiles
  // drop in, and the game goes on; returns how many went.
  int RescueBoard(int n);

  // ---- crowns and milestones
  // Crowns the tiles of the largest value from 1000 up (outside the
  // tutorial) and announces a double crown when a crown is new.
  void UpdateCrownStatus();
  // Fades the double-up picture in, holds it and fades it out.
  engine::Routine ShowCrownPopup();
  engine::Routine HideDoubleUpAfterDelay(float delay);
  // The milestone celebration: confetti, then the player level goes up.
  void ActivateConfettiAndObject();

  // ---- tutorial
  // Builds the tutorial board of the player's current step.
  void GuideFill();
  // The step (0 to 3) whose tutorial board is on the board: it stays the
  // merged step's for the second until the next board comes. -1 without a
  // tutorial board.
  int GuideBoardStep() const { return guideBoardStep_; }
  // Takes the last tutorial board's tiles off.
  void GuideDotClear();
  // A control of the scene: back to the first tutorial step, with a gift of
  // power-ups; the milestones reached are forgotten (the level stays).
  void ResetGameWithGuide();

  // ---- save and restore
  void SaveCurrentGrid();
  void LoadLastGameData();
  void SaveLastGameData();
  // The board's levels column by column, -1 for an empty cell.
  std::vector<int> Levels() const;

  // ---- hooks
  void OnCreated() override;
  void OnShown() override;
  void OnHidden() override;
  void OnFrame() override;
  void OnAppPaused(bool paused) override;
  void OnDestroyed() override;

 private:
  void BoardLayout();
  engine::Vec2 Origin(int x) const { return (x % 2 == 0) ? zeroOddPos : zeroEvenPos; }
  engine::Vec2 SpawnPos(int x, int rowIndex) const { return CellCenter(x, rowIndex); }
  void ReleaseChain();
  // A release in hammer mode.
  void HammerTap(engine::Vec2 pos);
  void DropUndoSnapshot();
  // The finished game goes on (a revive, a rescue): it runs again and no
  // deal is due.
  void PlayOn();
  void HidePraiseWords();
  int NewTileLevel() const;
  // A merge of the tutorial: the next step, or the tutorial's end (the
  // first full board a second later). The release ends there.
  void GuideMerged(Dot* head);
  // The tutorial's end: the first game's full board.
  void DealFirstBoard();
  // The hand's move along the tutorial board, once a frame.
  void MoveGuideHand(float dt);
  engine::Routine ConfettiAndLevelUp();
  // Raises the player level by one and shows it.
  void RaisePlayerLevel();


  struct Callback {
    const void* owner;
    OnInvokeUpdate fn;
  };
  static void RunCallbacks(std::vector<Callback>& list, float dt, bool& iterating);
  std::vector<Callback> scaleUpdates_;
  std::vector<Callback> unscaleUpdates_;
  bool iteratingScaled_ = false, iteratingUnscaled_ = false;
  // GameFinish ran for the game on the board; a revive, a rescue or the next
  // board start clears it, so each end of a game finishes once.
  bool gameFinished_ = false;
  // Celebrations whose level rise has not come yet: a board hidden before
  // then raises the level at once.
  int pendingLevelUps_ = 0;
  int guideBoardStep_ = -1;  // see GuideBoardStep
};
