#include "app/screens/GamePanel.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "ads/AdsInitializer.h"
#include "ads/Base.h"
#include "ads/KelmarAdsInstance.h"
#include "app/screens/PausePanel.h"
#include "app/screens/TopPanel.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "app/store/GameHistory.h"
#include "app/store/GameUser.h"
#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "app/ui/Canvas.h"
#include "app/ui/PopupQueue.h"
#include "board/Game.h"
#include "board/Res.h"
#include "board/Rules.h"
#include "economy/Balance.h"
#include "economy/RewardInventory.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "language/Culture.h"
#include "language/LocalizedText.h"
#include "online/LeaderboardClient.h"
#include "sdk/AdsSdk.h"
#include "sdk/ServiceScreens.h"

using engine::Prefs;

namespace {

// The board has 5 x 7 cells; a kept game holds a level for each.
constexpr size_t kBoardCells = 35;

void SetActive(engine::SceneObject* o, bool on) {
  if (o) o->SetActive(on);
}

// The first `n` characters of a UTF-8 text (never a broken character).
std::string FirstCharacters(const std::string& text, size_t n) {
  size_t i = 0, count = 0;
  while (i < text.size() && count < n) {
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++count;
  }
  return text.substr(0, i);
}

size_t CharacterCount(const std::string& text) {
  size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

TopPanel* TopBar() {
  return UIManager::selfInstance ? UIManager::selfInstance->topPanel : nullptr;
}

}  // namespace

GamePanel* GamePanel::Current() {
  return UIManager::selfInstance ? UIManager::selfInstance->gamePanel : nullptr;
}

engine::SceneObject* GamePanel::ScreenObject(const std::string& name) {
  UIManager* root = UIManager::selfInstance;
  if (!root || !root->canvas) return nullptr;
  return root->canvas->Find(name, false);
}

std::string GamePanel::FormatScore(int64_t value) {
  // Below a million every digit shows, grouped as the player's language
  // groups them.
  return value >= 0 && value < 1000000 ? language::Grouped(value) : Game::FormatScore(value);
}

namespace {

// Whole seconds, kept within what a long holds (the cast beyond it is undefined).
long WholeSeconds(float seconds) {
  constexpr float kLongLimit = 9.2233720e18f;
  return !(seconds > 0) ? 0 : seconds >= kLongLimit ? std::numeric_limits<long>::max() : static_cast<long>(seconds);
}

}  // namespace

std::string GamePanel::FormatPlayTime(float seconds) {
  const long whole = WholeSeconds(seconds);
  const long minutes = whole / 60, rest = whole % 60;
  char buf[48];
  std::snprintf(buf, sizeof buf, minutes < 10 ? "%02ld:%02ld" : "%ld:%02ld", minutes, rest);
  return buf;
}

bool GamePanel::IsTablet() {
  return Game::IsTablet();
}

// ------------------------------------------------------------- lifecycle ---

void GamePanel::OnCreated() {
  BasePanel::OnCreated();
  if (gameGo) boardHomeY_ = gameGo->AnchoredPosition().y;
  if (guideCaption) captionHomeY_ = guideCaption->Object()->AnchoredPosition().y;
  RegisterInvokable("InvokeAds", [this] { InvokeAds(); });
  GameUser::runningGame = [this]() -> std::optional<GameUser::RunningGame> {
    // A tutorial board is no game to keep: the tutorial starts again at its
    // step, and after its last merge the first full board is dealt afresh.
    if (!offersGame_ || !IsActiveAndEnabled() || !Game::main || Game::main->dots.empty() || Game::main->isGuide)
      return std::nullopt;
    return GameUser::RunningGame{costTim, targetScore, Game::main->Levels()};
  };
  // Every write of the store carries the board, the score, the coins, the
  // stocks and the game's counters of one frame: a kill can then only roll
  // the game back whole. A history that could not be written is tried again.
  Prefs().beforeWrite = [] {
    GameUser::SnapshotRunningGame();
    GameHistory::Get().SnapshotTally();
    GameHistory::Get().Flush();
  };
}

void GamePanel::OnDestroyed() {
  GameUser::runningGame = nullptr;
  Prefs().beforeWrite = nullptr;
  if (frozenTimeScale_ >= 0) GetScene().Clock().timeScale = frozenTimeScale_;
}

void GamePanel::OnShown() {
  SetActive(txtGuide, true);
  SetActive(cancelGo, false);
  BasePanel::OnShown();
  SetActive(gameGo, true);
  if (goOn_) {
    // Back from the result or revive screen to go on: the board the rescue
    // prepared stays, and so do the score and the clock.
    goOn_ = false;
    HideGuide();
  } else {
    UpdateLevel();
  }
  PlaceBars();
  UpdateTipStatus1();
  if (UIManager* root = UIManager::selfInstance; root && root->kbl && backKeyHandler_ == 0)
    backKeyHandler_ = root->kbl->AddBackKeyHandler([this] { OnPauseButton(); });
  if (Base::_instance) Base::_instance->UpdateCount();
  if (shopButton) shopButton->SetInteractable(true);
  // The board's coin label shows the balance from the start (and follows
  // every change of it from then on).
  if (Game::main) Game::main->ShowBalance(Balance::ShownCoins());
  OnResume();
  StopRoutine(upload_);
  upload_ = StartRoutine(DelayedUpload());
}

void GamePanel::OnHidden() {
  BasePanel::OnHidden();
  SetActive(gameGo, false);
  // A screen that goes never leaves game time frozen behind it.
  if (congratulationsScreen && congratulationsScreen->ActiveSelf()) CloseCongratulations();
  if (TopPanel* top = TopBar()) top->UpdateThemeBtn(top->homeY);
  if (UIManager* root = UIManager::selfInstance; root && root->kbl && backKeyHandler_ != 0)
    root->kbl->RemoveBackKeyHandler(backKeyHandler_);
  backKeyHandler_ = 0;
  SubmitScoreToLeaderboard();
}

void GamePanel::HideGuide() {
  SetActive(guideHand, false);
  SetActive(txtGuide, false);
  if (labNow) SetActive(labNow->Object(), true);
  SetActive(costTimeGo, true);
}

float GamePanel::BannerRoom() {
  const AdsInitializer* ads = AdsInitializer::Instance;
  if (!ads || !ads->BannerWanted()) return 0;
  return sdk::AdSize::Banner().height * sdk::AdSize::kCanvasUnitsPerUnit;
}

void GamePanel::PlaceBars() {
  // The top bar sits on the board's upper edge; the bottom bar near the
  // canvas bottom. The top bar's theme button joins the top bar. With a
  // banner at the bottom, the power-ups (or the tutorial's caption) stand
  // on it and the board shrinks into the room that is left, so the banner
  // covers neither.
  const float room = BannerRoom();
  placedRoom_ = room;
  const float bottomY = (IsTablet() ? tabletBottomY : phoneBottomY) + room;
  if (gameGo) {
    float scale = 1, y = boardHomeY_;
    if (room > 0 && topRect && bottomRect) {
      const float half = ui::kCanvasHeight * 0.5f;
      const float low = -half + bottomY + bottomRect->Size().y * 0.5f;
      const float high = half - bannerTopMargin - topRect->Size().y - barGap;
      scale = std::min(1.f, (high - low) / gameGo->Size().y);
      y = (high + low) * 0.5f;
    }
    gameGo->SetLocalScale(engine::Vec3::One(scale));
    gameGo->SetAnchoredPosition({gameGo->AnchoredPosition().x, y});
  }
  if (topRect && gameGo) {
    const float boardHalf = gameGo->Size().y * 0.5f * gameGo->LocalScale().y;
    const float y = gameGo->AnchoredPosition().y + boardHalf + barGap + topRect->Size().y * 0.5f;
    topRect->SetAnchoredPosition({topRect->AnchoredPosition().x, y});
  }
  if (bottomRect) bottomRect->SetAnchoredPosition({bottomRect->AnchoredPosition().x, bottomY});
  if (guideCaption) {
    engine::SceneObject* caption = guideCaption->Object();
    caption->SetAnchoredPosition({caption->AnchoredPosition().x, captionHomeY_ + room});
  }
  if (TopPanel* top = TopBar(); top && topRect) top->UpdateThemeBtn(topRect->AnchoredPosition().y);
}

void GamePanel::HoldForAds() {
  Game* game = Game::main;
  const bool covered = sdk::ServiceScreenCovers() || (AdsInitializer::Instance && AdsInitializer::Instance->FullScreenOpen());
  if (covered && !heldForAd_ && game && game->status == PLAYSTATUS::RUN) {
    heldForAd_ = true;
    game->status = PLAYSTATUS::STOP;
  } else if (!covered && heldForAd_) {
    heldForAd_ = false;
    // Play goes on unless the screen stopped the board for its own reasons meanwhile.
    if (game && !isEnd) game->status = PLAYSTATUS::RUN;
  }
}

void GamePanel::UpdateLevel() {
  HideGuide();
  // Until the board has started, what it shows is no game to keep.
  offersGame_ = false;
  // A kept game goes on with its score and clock; any other board (a new
  // game, which the board announces, or the tutorial) starts at 0.
  const GameUser& record = GameUser::Instance();
  const bool kept = record.lastGames.size() == kBoardCells;
  if (!kept) Prefs().SetInt(PrefKeys::CurrentScore, 0);
  // "CurrentScore" holds the target score of the kept moment, saturated to
  // 32 bits; the record, written in the same save, holds it whole.
  const int stored = Prefs().GetInt(PrefKeys::CurrentScore, 0);
  const bool saturated = stored == std::numeric_limits<int32_t>::max();
  nowScore = targetScore = saturated && record.lastRecord > stored ? record.lastRecord : stored;
  if (labNow) labNow->text = FormatScore(nowScore);
  Game::ShowLevel(levelText);
  costTim = kept ? record.lastTime : 0.f;
  ShowPlayTime();
  if (Game::main) Game::main->GameInit();
  offersGame_ = true;
}

void GamePanel::GameStarted() {
  counted_ = false;
  GameHistory::Get().StartGame();
  nowScore = targetScore = 0;
  if (labNow) labNow->text = FormatScore(0);
  costTim = 0;
  ShowPlayTime();
  Prefs().SetInt(PrefKeys::CurrentScore, 0);
  GameUser::Instance().ClearLastGameData();
  GameUser::Save();
}

void GamePanel::ShowPlayTime() {
  shownSecond_ = WholeSeconds(costTim);
  if (labCostTim) labCostTim->text = FormatPlayTime(costTim);
}

void GamePanel::OnFrame() {
  HoldForAds();
  // The banner came or went: the bars move, between two moves.
  if (BannerRoom() != placedRoom_ && !GetScene().Input().PointerHeld() && GetScene().Input().TouchCount() == 0)
    PlaceBars();
  Game* game = Game::main;
  if (game && game->tipStatus == TIPSTATUS::REMOVE)
    UpdateTipStatus2();
  else
    UpdateTipStatus1();

  if (game && game->isGuide != lastGuideState) {
    SetActive(objectToDisableDuringGuide, !game->isGuide);
    lastGuideState = game->isGuide;
  }
  if (game) ShowGuideCaption(game->isGuide);

  // The play-time clock runs while the board does.
  if (game && game->status == PLAYSTATUS::RUN) {
    costTim += GetScene().Clock().deltaTime;
    if (WholeSeconds(costTim) != shownSecond_) ShowPlayTime();
  }

  if (nowScore == targetScore) return;
  const int64_t step = static_cast<int64_t>(static_cast<double>(targetScore - nowScore) * 0.2);
  if (step >= -1 && step <= 1)
    nowScore = targetScore;
  else
    nowScore += step;
  if (labNow) labNow->text = FormatScore(nowScore);
}

void GamePanel::OnAppPaused(bool paused) {
  if (paused && Game::main && Game::main->status != PLAYSTATUS::STOP) GameUser::Instance().SaveLastGameData();
}

// ------------------------------------------------------- board callbacks ---

void GamePanel::AddScore(int64_t addNum) {
  targetScore = rules::SaturatingAdd(targetScore, addNum / 2);
  // The stored score is the target, not the label counting up towards it:
  // it is the score that belongs with the board after this merge.
  Prefs().SetInt(PrefKeys::CurrentScore, IntKey::Saturate(targetScore));
  if (addNum >= 80 && addNum != lastFeedbackValue) {
    lastFeedbackValue = addNum;
    if (addNum != lastFeedbackShown) {
      lastFeedbackShown = addNum;
      StopAllRoutines();
    }
  }
}

void GamePanel::Merged(int tiles, int64_t value) {
  GameTally& tally = GameHistory::Get().Tally();
  tally.moves = rules::SaturatingAdd(tally.moves, 1);
  tally.longestChain = std::max(tally.longestChain, tiles);
  tally.highestTile = std::max(tally.highestTile, value);
}

void GamePanel::GameFinish() {
  // From here the screen takes no taps, and the finished board behind the
  // offer and the result is no game to keep. The best and the game's entry
  // in the history are kept now, in one write of the store, before any
  // offer, so no close from here on loses them; "CurrentScore" keeps the
  // finished game's score until the next game starts.
  isEnd = true;
  offersGame_ = false;
  GameUser& record = GameUser::Instance();
  bestBeforeEnd_ = record.bestRecord;
  record.FinishGame(targetScore);
  GameHistory& history = GameHistory::Get();
  const GameEntry& entry = history.Finish(targetScore, costTim, Game::main ? Game::main->GetHighestBlockValue() : 0);
  GameUser::Save();
  Prefs().Save();
  // The service's answer to this upload says whether it took the game.
  SubmitScoreToLeaderboard([id = entry.id, ends = entry.ends, generation = history.Generation()](Verdict v) {
    GameHistory::Get().SetVerdict(id, ends, generation, v);
  });
  StartRoutine(GoToPassPanel());
}

void GamePanel::FinishRemove() {
  ++GameHistory::Get().Tally().hammers;
  UpdateTipStatus1();
}

void GamePanel::UpdateGuideHand(bool isShow, engine::Vec2 newPos) {
  if (guideHand) {
    guideHand->SetActive(isShow);
    // The point is the board's; the hand lives on this screen.
    const engine::Vec2 world = Game::main ? Game::main->BoardToWorld(newPos) : newPos;
    engine::SceneObject* space = guideHand->Parent();
    guideHand->SetLocalPosition(space ? space->LocalToWorld().Inverse().Apply(world) : world);
  }
  SetActive(txtGuide, isShow);
  if (isShow && guideStepText) guideStepText->text = std::to_string(GuideStepShown() + 1) + " / 4";
  if (labNow) SetActive(labNow->Object(), !isShow);
}

void GamePanel::ShowGuideCaption(bool tutorial) {
  if (!guideCaption) return;
  SetActive(guideCaption->Object(), tutorial);
  if (!tutorial || guideCaptions.empty()) return;
  const int step = std::clamp(GuideStepShown(), 0, static_cast<int>(guideCaptions.size()) - 1);
  language::Localize(guideCaption, guideCaptions[static_cast<size_t>(step)]);
}

int GamePanel::GuideStepShown() {
  // The step of the tutorial board on screen (the record's step moves on
  // with the merge, a second before the next board comes).
  const int board = Game::main ? Game::main->GuideBoardStep() : -1;
  return std::clamp(board >= 0 ? board : GameUser::Instance().guideStep, 0, 3);
}

// ------------------------------------------------------ power-up buttons ---

void GamePanel::UpdateTipStatus1() {
  SetActive(tipImg, false);
  for (engine::SceneObject* b : {lightGo, removeGo, undoGo}) SetActive(b, true);
  if (undoImg) undoImg->sprite = Game::main && Game::main->undoDotList ? undoEnable : undoDisable;
  SetActive(cancelGo, false);
  SetActive(cancelGo2, false);
  if (Base::_instance) Base::_instance->UpdateCount();
}

void GamePanel::UpdateTipStatus2() {
  SetActive(tipImg, false);
  for (engine::SceneObject* b : {lightGo, removeGo, undoGo}) SetActive(b, false);
  if (Base::_instance) Base::_instance->UpdateCount();
  // While the hammer waits for its tile, the cancel controls are the way
  // out (hidden, they would leave the player no way but a tile).
  SetActive(cancelGo, true);
  SetActive(cancelGo2, true);
}

void GamePanel::OnLight() {
  if (isEnd) return;
  RewardInventory* stocks = RewardInventory::instance;
  if (!stocks || stocks->tipLightCount() <= 0 || !Game::main || !Game::main->TipLight()) return;
  SetActive(cancelGo, false);
  SetActive(cancelGo2, false);
  stocks->tipLightCount(stocks->tipLightCount() - 1);
  ++GameHistory::Get().Tally().hints;
  UpdateTipStatus1();
}

void GamePanel::OnRemove() {
  if (isEnd) return;
  RewardInventory* stocks = RewardInventory::instance;
  if (!stocks || stocks->tipRemoveCount() <= 0 || !Game::main || !Game::main->TipRemove()) return;
  SetActive(cancelGo, false);
  SetActive(cancelGo2, false);
  // The buttons stay away until the hammer hits (FinishRemove) or the
  // player cancels; the board takes the stock when a tile is hit.
  UpdateTipStatus2();
}

void GamePanel::OnUndo() {
  if (isEnd) return;
  RewardInventory* stocks = RewardInventory::instance;
  Game* game = Game::main;
  if (!game || !game->undoDotList || !stocks || stocks->tipUndoCount() <= 0) return;
  // The board takes the stock and the undone merge's score.
  if (!game->TipUndo()) return;
  ++GameHistory::Get().Tally().undos;
  // Every crown after an undo counts as new.
  game->previousCrownedPositions.clear();
  game->UpdateCrownStatus();
}

void GamePanel::OnCancel() {
  if (isEnd) return;
  if (Game::main) Game::main->ClearTipStatus();
  OnResume();
  UpdateTipStatus1();
  if (Base::_instance) Base::_instance->UpdateCount();
}

// ----------------------------------------------------------- play status ---

void GamePanel::OnPauseButton() {
  if (congratulationsScreen && congratulationsScreen->ActiveInHierarchy()) {
    // The back key closes the congratulations first: behind them game time
    // stands still, and the pause screen would not come in.
    CloseCongratulations();
    return;
  }
  if (isEnd) return;
  OnPause();
  if (UIManager* root = UIManager::selfInstance; root && root->pausePanel) root->pausePanel->Object()->SetActive(true);
}

void GamePanel::OnPause() {
  if (isEnd) return;
  isEnd = true;
  GameUser::Instance().SaveLastGameData();
  if (Game::main) Game::main->status = PLAYSTATUS::STOP;
}

void GamePanel::OnResume() {
  isEnd = false;
  if (TopPanel* top = TopBar()) top->SwitchThemeBtn(true);
  if (Game::main) Game::main->status = PLAYSTATUS::RUN;
}

void GamePanel::OnRestart() {
  isEnd = false;
  // The board being left must not be snapshotted back by the save.
  offersGame_ = false;
  GameUser::Instance().ClearLastGameData();
  GameUser::Save();
  UpdateLevel();
}

void GamePanel::OnClose() {
  isEnd = true;
  Object()->SetActive(false);
}

void GamePanel::ForgetGame() {
  offersGame_ = false;
  goOn_ = false;
  nowScore = targetScore = 0;
  costTim = 0;
  if (Game::main) Game::main->status = PLAYSTATUS::STOP;
  isEnd = true;
  Object()->SetActive(false);
}

void GamePanel::GameRevive() {
  isEnd = false;
  offersGame_ = true;
  ++GameHistory::Get().Tally().revives;
  if (Game::main) Game::main->Revive();
}

void GamePanel::ShowToGoOn() {
  if (Object()->ActiveSelf()) return;
  ++GameHistory::Get().Tally().rescues;
  goOn_ = true;
  offersGame_ = true;
  Object()->SetActive(true);
}

void GamePanel::ToPassPanel() {
  isEnd = false;
  engine::SceneObject* result = PassPanel ? PassPanel : ScreenObject("PassPanel");
  if (!result) {
    StartNextGame();
    return;
  }
  NextPanel(result);
}

void GamePanel::StartNextGame() {
  // A scene without a result screen: the next game starts at once, at 0, on
  // a fresh deal.
  engine::Log::Info("Game over with a score of " + std::to_string(targetScore));
  UpdateLevel();
  OnResume();
}

engine::Routine GamePanel::GoToPassPanel() {
  co_await engine::Wait(0.1f);
  SaveShareScreenshot();
  co_await engine::Wait(0.5f);
  GameUser& record = GameUser::Instance();
  engine::SceneObject* revive = ScreenObject("RevivePanel");
  if (revive && record.isNewGame && Base::_instance && Base::_instance->IsRewardReady()) {
    record.isNewGame = false;
    GameUser::Save();
    // After a dialog that shows now (a level-up, a new block), if any.
    ui::PopupQueue::Open(revive);
  } else {
    ToPassPanel();
  }
}

void GamePanel::SaveShareScreenshot() {
  platform::Platform* machine = GetScene().GetPlatform();
  if (!machine) return;
  const std::string path = machine->DataDir() + "/" + Res::SNAPSHOT_FILE;
  if (machine->FileExists(path)) machine->RemoveFile(path);
  // A headless run draws only the frames it is asked for: this one is.
  if (!machine->WantsDrawing()) GetScene().Draw();
  std::string error;
  if (!machine->SaveScreenshot(path, &error)) engine::Log::Warning("The share picture was not written: " + error);
}

void GamePanel::CheckDotsFor64() {
  if (!congratulationsScreen) return;
  congratulationsScreen->SetActive(true);
  auto& clock = GetScene().Clock();
  if (frozenTimeScale_ < 0) frozenTimeScale_ = clock.timeScale;
  clock.timeScale = 0;
}

void GamePanel::CloseCongratulations() {
  SetActive(congratulationsScreen, false);
  if (frozenTimeScale_ < 0) return;
  GetScene().Clock().timeScale = frozenTimeScale_;
  frozenTimeScale_ = -1;
}

// ------------------------------------------------------------ the upload ---

engine::Routine GamePanel::DelayedUpload() {
  co_await engine::Wait(kUploadDelaySeconds);
  SubmitScoreToLeaderboard();
}

void GamePanel::SubmitScoreToLeaderboard(std::function<void(Verdict)> onVerdict) {
  LeaderboardClient* client = LeaderboardClient::Current();
  // Without a service nothing is sent (the client said so once at the start),
  // and nothing will say whether the game was a true one.
  if (client && !client->Configured()) {
    if (onVerdict) onVerdict(Verdict::Unverified);
    return;
  }
  // The label shows short forms from a million on; the target score is the
  // number itself.
  const int score = IntKey::Saturate(targetScore);
  std::string name = Prefs().GetString(PrefKeys::Nickname, "");
  if (name.empty())
    name = Prefs().HasKey(PrefKeys::UserID) ? Prefs().GetString(PrefKeys::UserID, "")
                                            : "Guest_" + std::to_string(engine::Random::Range(1000, 9999));
  const int level = Prefs().GetInt(PrefKeys::PlayerLevel, 1);
  const std::string shortName = CharacterCount(name) > 10 ? FirstCharacters(name, 10) + "..." : name;
  engine::Log::Info("📤 Uploading score for: " + shortName + " | Score: " + std::to_string(score) +
                    " | Level: " + std::to_string(level));
  if (!client) {
    engine::Log::Error("❌ Upload failed for " + shortName);
    if (onVerdict) onVerdict(Verdict::Unverified);
    return;
  }
  client->UploadEntry(
      name, score,
      [shortName, level, onVerdict](bool stored) {
        if (stored)
          engine::Log::Info("✅ Upload successful for " + shortName + " (Level " + std::to_string(level) + ")");
        else
          engine::Log::Warning("The leaderboard service refused the game of " + shortName);
        if (onVerdict) onVerdict(stored ? Verdict::Verified : Verdict::Refused);
      },
      [shortName, onVerdict](const std::string&) {
        engine::Log::Error("❌ Upload failed for " + shortName);
        if (onVerdict) onVerdict(Verdict::Unverified);
      });
}

// ------------------------------------------------------------ ads, feedback ---

void GamePanel::DelayNgs(float delayTim) {
  CancelInvoke("InvokeAds");
  Invoke("InvokeAds", delayTim);
}

void GamePanel::InvokeAds() {
  if (UIManager* root = UIManager::selfInstance; root && root->KAinstance) root->KAinstance->ShowNGS(false);
}

void GamePanel::ShowFeedback(int64_t number) {
  if (number == lastFeedbackShown) return;
  lastFeedbackShown = number;
  StopAllRoutines();
}

void GamePanel::FadeInOutFeedback(engine::SceneObject* obj) {
  if (obj) StartRoutine(FadeInOut(obj));
}

engine::Routine GamePanel::FadeInOut(engine::SceneObject* obj) {
  auto* group = obj->GetComponent<engine::FadeGroup>();
  if (!group) group = obj->AddComponent<engine::FadeGroup>();
  obj->SetActive(true);
  group->alpha = 0;
  while (group->alpha < 1) {
    group->alpha = std::min(1.f, group->alpha + 2 * GetScene().Clock().deltaTime);
    co_await engine::NextFrame();
  }
  co_await engine::Wait(1.f);
  while (group->alpha > 0) {
    group->alpha = std::max(0.f, group->alpha - 2 * GetScene().Clock().deltaTime);
    co_await engine::NextFrame();
  }
  obj->SetActive(false);
}
