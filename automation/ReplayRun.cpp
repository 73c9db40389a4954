#include "automation/ReplayRun.h"

#include <utility>
#include <vector>

#include "app/screens/GamePanel.h"
#include "app/screens/MenuPanel.h"
#include "app/screens/PassPanel.h"
#include "app/screens/RevivePanel.h"
#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "app/store/Storage.h"
#include "board/Game.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "engine/Visuals.h"

namespace automation {
namespace {

// Frames a step may wait for the game before the run gives up: a minute of
// the headless clock, more than any animation or dialog takes.
constexpr int64_t kPatienceFrames = 60 * 60;
// Frames the board stands still after the last move before the run ends,
// so the score's label has counted up and the dialogs have come.
constexpr int64_t kSettleFrames = 90;
// Frames between two presses of the same dialog's button.
constexpr int64_t kPressEvery = 30;

bool Showing(const BasePanel* panel) { return panel && panel->Object()->ActiveInHierarchy(); }

// The board at rest and taking a move: the game runs, no chain is held,
// the input lock is over and every tile stands in its cell.
bool TakesAMove(const Game& g) {
  if (g.dots.empty() || g.isGuide || g.IsEnding() || g.Finished() || g.ChainHeld()) return false;
  if (g.status != PLAYSTATUS::RUN || g.holdTouchTim > 0 || g.tipStatus == TIPSTATUS::REMOVE) return false;
  for (const auto& column : g.dots)
    for (const Dot* d : column)
      if (d && (d->Position() - d->targetPos).SqrMagnitude() > 1e-6f) return false;
  return true;
}

// The finished game waits for its revive, rescue or continue: the revive
// offer or the result screen is up.
bool WaitsToGoOn(const Game& g) {
  const UIManager* root = UIManager::selfInstance;
  return g.Finished() && root && (Showing(root->revivePanel) || Showing(root->passPanel));
}

// Where a finger touches the tile of `cell` (its centre where it stands).
engine::Vec2 Touch(const Game& g, model::Cell cell) {
  if (g.InBoard(cell.x, cell.y))
    if (const Dot* d = g.dots[cell.x][cell.y]) return d->Position();
  return g.CellCenter(cell.x, cell.y);
}

// Presses the button on the object named `name` when it is shown.
bool Press(const std::string& name) {
  engine::Scene* scene = engine::Scene::Current();
  engine::SceneObject* obj = scene ? scene->Find(name) : nullptr;
  auto* button = obj ? obj->GetComponent<engine::PushButton>() : nullptr;
  if (!button || !button->IsActiveAndEnabled() || !obj->ActiveInHierarchy()) return false;
  button->Click();
  return true;
}

}  // namespace

ReplayRun::ReplayRun(model::Replay replay, Pace pace) : replay_(std::move(replay)), pace_(pace) {}

void ReplayRun::ApplySetup() const {
  GameUser record;
  record.guideStep = rules::kGuideSteps;
  Storage::WriteConfig(Storage::TypeInfos, record.ToJson());
  engine::PreferenceStore& prefs = engine::Prefs();
  prefs.SetInt(PrefKeys::IsGuide1, 0);
  prefs.SetInt(PrefKeys::PlayerLevel, replay_.start.playerLevel);
  for (int i = 0; i < replay_.start.milestones && i < rules::kMilestoneCount; ++i)
    prefs.SetInt(PrefKeys::Milestone(rules::MilestoneValue(i)), 1);
  // Rated: no rate-us dialog comes between the moves.
  prefs.SetInt(PrefKeys::Rated, 4);
  prefs.Save();
}

void ReplayRun::Fail(const std::string& why) {
  if (error_.empty()) error_ = why;
  engine::Log::Error("The replay stops: " + why);
}

void ReplayRun::CloseDialogs() {
  if (frame_ - lastPress_ < kPressEvery) return;
  for (const char* name : {"BonusCloseButton", "LevelUpCollectButton", "CongratsContinueButton",
                           "RewardPopupOkButton", "LaterButton"})
    if (Press(name)) {
      lastPress_ = frame_;
      return;
    }
}

bool ReplayRun::Move(const model::ReplayMove& move) {
  Game& g = *Game::main;
  const std::span<const model::Cell> cells = replay_.CellsOf(move);
  g.nextMoveMillis = move.millis;
  switch (move.kind) {
    case model::MoveKind::Chain:
      if (cells.empty()) return false;
      g.StartTouch(Touch(g, cells.front()));
      for (size_t i = 1; i < cells.size(); ++i) g.HoldTouch(Touch(g, cells[i]));
      g.EndTouch(Touch(g, cells.back()));
      break;
    case model::MoveKind::Hammer:
      // The hammer raised, then a short tap on the tile.
      if (cells.empty() || !g.TipRemove()) return false;
      g.StartTouch(Touch(g, cells.front()));
      g.EndTouch(Touch(g, cells.front()));
      break;
    case model::MoveKind::Undo:
      g.TipUndo();
      break;
    default:
      return false;
  }
  return true;
}

bool ReplayRun::GoOn(model::MoveKind kind) {
  UIManager* root = UIManager::selfInstance;
  Game& g = *Game::main;
  GamePanel* game = root ? root->gamePanel : nullptr;
  if (!game) return false;
  g.nextMoveMillis = replay_.moves[next_].millis;
  // What the revive offer does once its video has played, and the result
  // screen's rescue and continue once paid for.
  if (kind == model::MoveKind::Revive)
    game->GameRevive();
  else
    g.RescueBoard(kind);
  if (Showing(root->revivePanel)) root->revivePanel->Object()->SetActive(false);
  if (Showing(root->passPanel)) root->passPanel->Object()->SetActive(false);
  game->ShowToGoOn();
  return true;
}

void ReplayRun::BeforeFrame(engine::Runtime& runtime) {
  ++frame_;
  if (Finished()) return;
  const double now = runtime.GetScene().Clock().realTime;
  Game* g = Game::main;
  UIManager* root = UIManager::selfInstance;
  ++waited_;

  if (stage_ == Stage::Opening) {
    if (g && g->RunningReplay()) {
      const model::Replay& running = *g->RunningReplay();
      if (!(running.start == replay_.start) || !running.moves.empty()) {
        Fail("the game screen started another game than the replay's");
        return;
      }
      stage_ = replay_.moves.empty() ? Stage::Settling : Stage::Playing;
      lastMoveAt_ = now;
      waited_ = 0;
      return;
    }
    if (root && Showing(root->menuPanel) && frame_ - lastPress_ >= kPressEvery) {
      // The start is taken by the game the play button opens.
      Game::nextGameStart = replay_.start;
      if (Press("PlayButton")) lastPress_ = frame_;
    }
    if (waited_ > kPatienceFrames) Fail("the game screen did not open on the replay's game");
    return;
  }

  if (!g) {
    Fail("the board went away");
    return;
  }
  CloseDialogs();

  if (stage_ == Stage::Settling) {
    const bool still = TakesAMove(*g) || WaitsToGoOn(*g);
    settled_ = still ? settled_ + 1 : 0;
    if (settled_ >= kSettleFrames) done_ = true;
    if (waited_ > kPatienceFrames) Fail("the board did not come to rest after the last move");
    return;
  }

  const model::ReplayMove& move = replay_.moves[next_];
  const std::string what = "move " + std::to_string(next_ + 1) + " (" + replay_.TokenOf(move) + ")";
  if (waited_ > kPatienceFrames) {
    Fail("the board did not take " + what);
    return;
  }
  if (pace_ == Pace::AsPlayed && now < lastMoveAt_ + move.millis / 1000.0) return;
  const bool goOn = move.kind == model::MoveKind::Revive || move.kind == model::MoveKind::Rescue ||
                    move.kind == model::MoveKind::Continue;
  if (!goOn && g->Finished()) {
    // The model takes an undo or a hammer blow on a board without a move
    // (a simulated game may hold one); the game screen ends the game there.
    Fail(what + " comes after the end of the game, which goes on only by a revive, a rescue or a continue");
    return;
  }
  if (goOn ? !WaitsToGoOn(*g) : !TakesAMove(*g)) return;

  const model::Replay* running = g->RunningReplay();
  const size_t before = running ? running->moves.size() : 0;
  const bool made = running && (goOn ? GoOn(move.kind) : Move(move));
  g->nextMoveMillis.reset();
  running = g->RunningReplay();
  if (!made || !running || running->moves.size() != before + 1 || !(running->moves.back().kind == move.kind)) {
    Fail("the board did not take " + what);
    return;
  }
  ++next_;
  lastMoveAt_ = now;
  waited_ = 0;
  if (next_ == replay_.moves.size()) stage_ = Stage::Settling;
}

}  // namespace automation
