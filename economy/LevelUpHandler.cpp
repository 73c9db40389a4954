/*
 * Pays the decline once per opening and closes the panel after a delay. A press grants the coins,
 * saves them, starts the gem flight and schedules the close by name; paid_ blocks further presses
 * until OnShown clears it.
 */
#include "economy/LevelUpHandler.h"

#include "app/store/PrefKeys.h"
#include "app/ui/PopupQueue.h"
#include "economy/Balance.h"
#include "economy/RewardFlight.h"
#include "engine/PreferenceStore.h"
#include "engine/SoundSource.h"

using engine::Prefs;

void LevelUpHandler::OnCreated() {
  if (!levelUpPanel) levelUpPanel = Object();
  // Invoke in OnNoThanksPressed finds the call by this name, so the two strings must match.
  RegisterInvokable("CloseAndMaybeRate", [this] { CloseAndMaybeRate(); });
}

void LevelUpHandler::OnShown() {
  paid_ = false;
}

void LevelUpHandler::OnNoThanksPressed() {
  // Once an opening: taps during the wait pay nothing more.
  if (paid_) return;
  paid_ = true;
  if (clickSound) clickSound->Play();
  Balance::AddCoins(kNoThanksCoins);
  Prefs().Save();
  RewardFlight::Send(Balance::Held::Gems, kNoThanksCoins, collectFrom ? collectFrom : Object());
  Invoke("CloseAndMaybeRate", NoThanksDelay);
}

void LevelUpHandler::CloseAndMaybeRate() {
  // An unset prompt makes this false, so Open is not reached with null.
  const bool rate = Prefs().GetInt(PrefKeys::PlayerLevel, 1) >= levelUpThreshold &&
                    Prefs().GetInt(PrefKeys::RateUsPressed, 0) != 1 && rateUsPrompt;
  engine::SceneObject* prompt = rateUsPrompt;
  if (levelUpPanel) levelUpPanel->SetActive(false);
  if (rate) ui::PopupQueue::Open(prompt);
}
