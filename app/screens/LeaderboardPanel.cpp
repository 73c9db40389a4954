/*
 * Closes the first-time popup with a button sound, and does neither when the popup is unset or
 * already hidden.
 */
#include "app/screens/LeaderboardPanel.h"

#include "app/audio/AudioSystem.h"
#include "board/Res.h"

void LeaderboardPanel::OnFirstTimeOk() {
  if (!firstTimePopup || !firstTimePopup->ActiveSelf()) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  firstTimePopup->SetActive(false);
}
