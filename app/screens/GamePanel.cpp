#include "app/screens/GamePanel.h"

#include <cstdio>

#include "app/shell/UIManager.h"
#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"

using engine::Prefs;

GamePanel* GamePanel::Current() { return UIManager::selfInstance ? UIManager::selfInstance->gamePanel : nullptr; }

std::string GamePanel::FormatScore(int64_t value) { return Game::FormatScore(value); }

std::string GamePanel::FormatPlayTime(float seconds) {
  const long whole = seconds > 0 ? static_cast<long>(seconds) : 0;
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
}

void GamePanel::OnDestroyed() { GameUser::runningGame = nullptr; }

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
  nowScore = targetScore = Prefs().GetInt(PrefKeys::CurrentScore, 0);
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
  Prefs().SetInt(PrefKeys::CurrentScore, static_cast<int32_t>(nowScore));
  Prefs().Save();
}

void GamePanel::AddScore(int64_t addNum) {
  targetScore += addNum / 2;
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
