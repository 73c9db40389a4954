// Crowns on the largest tiles and the milestone celebration: the tiles of
// the largest value from 1000 up wear a crown, a crown that is new while two
// or more are worn announces a double crown, and each milestone reached
// throws confetti and raises the player level.
#include <string>
#include <utility>

#include "app/store/IntKey.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "board/Rules.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/SoundSource.h"
#include "services/Haptics.h"
#include "language/LocalizedText.h"

using engine::Prefs;

void Game::UpdateCrownStatus() {
  // The tutorial's small tiles never wear crowns, and its boards leave the
  // crowns of the game before them as they were.
  if (isGuide || dots.empty()) return;
  std::set<std::pair<int, int>> crowned;
  for (const rules::Cell c : rules::CrownCells(Grid())) crowned.insert({c.x, c.y});
  bool newCrown = false;
  for (int x = 0; x < cellSizeX; ++x)
    for (int y = 0; y < cellSizeY; ++y) {
      Dot* d = dots[x][y];
      if (!d) continue;
      const bool wears = crowned.count({x, y}) > 0;
      d->SetCrownActive(wears);
      if (wears && !previousCrownedPositions.count({x, y})) newCrown = true;
    }
  const size_t count = crowned.size();
  previousCrownedPositions = std::move(crowned);
  // One crown is announced by nothing but itself.
  if (!newCrown || !crownPopupImage || count < 2 || !IsActiveAndEnabled()) return;
  StopRoutine(crownPopupHandle);
  crownPopupHandle = StartRoutine(ShowCrownPopup());
  if (doubleUpObject) {
    doubleUpObject->SetActive(true);
    StartRoutine(HideDoubleUpAfterDelay(1.5f));
  }
}

engine::Routine Game::ShowCrownPopup() {
  if (crownSoundEffect) crownSoundEffect->Play();
  engine::ImageVisual* popup = crownPopupImage;
  popup->color.a = 0;
  popup->Object()->SetActive(true);
  float elapsed = 0;
  while (elapsed < 0.5f) {
    elapsed += GetScene().Clock().deltaTime;
    popup->color.a = engine::math::Clamp01(elapsed / 0.5f);
    co_await engine::NextFrame();
  }
  co_await engine::Wait(0.5f);
  elapsed = 0;
  while (elapsed < 0.5f) {
    elapsed += GetScene().Clock().deltaTime;
    popup->color.a = engine::math::Clamp01(1.f - elapsed / 0.5f);
    co_await engine::NextFrame();
  }
  popup->Object()->SetActive(false);
}

engine::Routine Game::HideDoubleUpAfterDelay(float delay) {
  co_await engine::Wait(delay);
  if (doubleUpObject) doubleUpObject->SetActive(false);
}

void Game::ActivateConfettiAndObject() {
  if (ObjectToActive) ++pendingLevelUps_;
  if (IsActiveAndEnabled()) {
    StartRoutine(ConfettiAndLevelUp());
  } else if (ObjectToActive) {
    // A board off screen has no celebration to show; the level still rises.
    --pendingLevelUps_;
    RaisePlayerLevel();
  }
}

engine::Routine Game::ConfettiAndLevelUp() {
  if (Confetti_Sound) Confetti_Sound->Play();
  Haptics::Confetti();
  if (ConfettiEffect) {
    // A burst already flying starts again.
    ConfettiEffect->SetActive(false);
    ConfettiEffect->SetActive(true);
  }
  co_await engine::Wait(1.6f);
  if (!ObjectToActive) co_return;  // without the level-up display the confetti stays
  --pendingLevelUps_;
  ObjectToActive->SetActive(true);
  RaisePlayerLevel();
  if (ConfettiEffect) ConfettiEffect->SetActive(false);
}

void Game::RaisePlayerLevel() {
  const int level = IntKey::Add(Prefs().GetInt(PrefKeys::PlayerLevel, 1), 1);
  Prefs().SetInt(PrefKeys::PlayerLevel, level);
  Prefs().Save();
  ShowLevel(levelText);
}

std::string Game::LevelCaption() {
  return language::Tr("Level : {0}", {std::to_string(Prefs().GetInt(PrefKeys::PlayerLevel, 1))});
}

void Game::ShowLevel(engine::TextVisual* label) {
  if (label) language::Bind(label, LevelCaption);
}
