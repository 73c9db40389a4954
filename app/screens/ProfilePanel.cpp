#include "app/screens/ProfilePanel.h"

#include "app/audio/AudioSystem.h"
#include "app/screens/AuthManager.h"
#include "app/screens/tickUntick.h"
#include "board/Res.h"
#include "engine/Visuals.h"

void ProfilePanel::OnCreated() {
  // The analytics calls AuthSet at the start once its check succeeds; the
  // profile does too when it first opens, so its labels are filled
  // whatever the analytics does.
  if (auth) auth->AuthSet();
}

void ProfilePanel::OnShown() {
  ScreenPopup::OnShown();
  if (savedNote) savedNote->SetActive(false);
  if (auth) auth->AuthSet();
  if (editor) editor->ShowName();
}

void ProfilePanel::ForgetPlayer() {
  if (auth && auth->profileBackground && !defaultAvatar.empty()) auth->profileBackground->sprite = defaultAvatar;
  if (editor) editor->Forget(defaultAvatar);
  if (auth) auth->AuthSet();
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
