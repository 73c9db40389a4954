#include "app/screens/GamePanel.h"

#include <cstdio>
#include <limits>

#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

using engine::Prefs;

GamePanel* GamePanel::Current() { return UIManager::selfInstance ? UIManager::selfInstance->gamePanel : nullptr; }

std::string GamePanel::FormatScore(int64_t value) { return Game::FormatScore(value); }

std::string GamePanel::FormatPlayTime(float seconds) {
  // Whole seconds, kept within what a long holds (the cast beyond it is undefined).
  constexpr float kLongLimit = 9.2233720e18f;
  const long whole = !(seconds > 0)          ? 0
                     : seconds >= kLongLimit ? std::numeric_limits<long>::max()
                                             : static_cast<long>(seconds);
  const long minutes = whole / 60, rest = whole % 60;
  char buf[48];
  std::snprintf(buf, sizeof buf, minutes < 10 ? "%02ld:%02ld" : "%ld:%02ld", minutes, rest);
  return buf;
}

void GamePanel::OnCreated() {
  BasePanel::OnCreated();
  RegisterInvokable("ResumeAfterFinish", [] {
    if (Game::main) Game::main->status = PLAYSTATUS::RUN;
  });
  GameUser::runningGame = [this]() -> std::optional<GameUser::RunningGame> {
    if (!IsActiveAndEnabled() || !Game::main || Game::main->dots.empty()) return std::nullopt;
    return GameUser::RunningGame{costTim, targetScore, Game::main->Levels()};
  };
  // Every write of the store carries the board, the score, the coins and the
  // stocks of one frame: a kill can then only roll the game back whole.
  Prefs().beforeWrite = [] { GameUser::SnapshotRunningGame(); };
}

void GamePanel::OnDestroyed() {
  GameUser::runningGame = nullptr;
  Prefs().beforeWrite = nullptr;
}

void GamePanel::OnShown() {
  BasePanel::OnShown();
  if (gameGo) gameGo->SetActive(true);
  UpdateLevel();
  if (Game::main) Game::main->status = PLAYSTATUS::RUN;
}

void GamePanel::OnHidden() {
  BasePanel::OnHidden();
  if (gameGo) gameGo->SetActive(false);
}

void GamePanel::UpdateLevel() {
  // "CurrentScore" holds the target score of the kept moment, saturated to
  // 32 bits; the record, written in the same save, holds it whole.
  const GameUser& record = GameUser::Instance();
  const int stored = Prefs().GetInt(PrefKeys::CurrentScore, 0);
  const bool saturated = stored == std::numeric_limits<int32_t>::max();
  nowScore = targetScore = saturated && record.lastRecord > stored ? record.lastRecord : stored;
  if (labNow) labNow->text = FormatScore(nowScore);
  if (levelText) levelText->text = "Level : " + std::to_string(Prefs().GetInt(PrefKeys::PlayerLevel, 1));
  costTim = GameUser::Instance().lastTime;
  if (labCostTim) labCostTim->text = FormatPlayTime(costTim);
  if (Game::main) Game::main->GameInit();
}

void GamePanel::OnFrame() {
  if (nowScore == targetScore) return;
  const int64_t step = static_cast<int64_t>(static_cast<double>(targetScore - nowScore) * 0.2);
  if (step >= -1 && step <= 1)
    nowScore = targetScore;
  else
    nowScore += step;
  if (labNow) labNow->text = FormatScore(nowScore);
}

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

void GamePanel::GameFinish() {
  // Until the result screen joins, a finished game is logged and a new one
  // starts on the freshly dealt board once the end-of-game wave has run.
  engine::Log::Info("Game over with a score of " + std::to_string(targetScore));
  GameUser::Instance().ClearLastGameData();
  GameUser::Save();
  nowScore = targetScore = 0;
  costTim = 0;
  if (labNow) labNow->text = FormatScore(0);
  Prefs().SetInt(PrefKeys::CurrentScore, 0);
  Prefs().Save();
  Invoke("ResumeAfterFinish", 1.0f);
}

void GamePanel::OnAppPaused(bool paused) {
  if (paused && Game::main && Game::main->status != PLAYSTATUS::STOP) GameUser::Instance().SaveLastGameData();
}
