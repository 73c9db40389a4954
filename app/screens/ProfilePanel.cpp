#include "app/screens/ProfilePanel.h"

#include "app/audio/AudioSystem.h"
#include "app/screens/AuthManager.h"
#include "board/Res.h"

void ProfilePanel::OnCreated() {
  // No analytics service calls AuthSet in these builds: the profile does,
  // when it first opens.
  if (auth) auth->AuthSet();
}

void ProfilePanel::OnShown() {
  ScreenPopup::OnShown();
  if (savedNote) savedNote->SetActive(false);
}

void ProfilePanel::OnSaved() {
  AudioSystem::playEffect(Res::SFX_BTN);
  if (auth) auth->AuthSet();
  if (savedNote) {
    StopAllRoutines();
    StartRoutine(ShowSaved());
  }
}

engine::Routine ProfilePanel::ShowSaved() {
  savedNote->SetActive(true);
  co_await engine::Wait(kSavedSeconds);
  savedNote->SetActive(false);
}
