/*
 * Open and OnClose start the change, while OnShown and OnHidden keep the closing flag and the
 * back-key handler in step with it.
 */
#include "app/screens/ScreenPopup.h"

#include "app/audio/AudioSystem.h"
#include "app/shell/KeyBoardListener.h"
#include "app/shell/UIManager.h"
#include "board/Res.h"

namespace {
KeyBoardListener* BackKey() { return UIManager::selfInstance ? UIManager::selfInstance->kbl : nullptr; }
}  // namespace

void ScreenPopup::Open() {
  if (Showing()) return;
  AudioSystem::playEffect(Res::SFX_BTN);
  // A popup that was closing comes back.
  if (Object()->ActiveSelf()) Object()->SetActive(false);
  Object()->SetActive(true);
}

bool ScreenPopup::Showing() const { return Object()->ActiveInHierarchy() && !closing_; }

void ScreenPopup::OnClose() {
  if (!Showing()) return;
  // Set before the scale-out starts, so a second tap or back key during it stops at the Showing
  // check.
  closing_ = true;
  AudioSystem::playEffect(Res::SFX_BTN);
  ClosePopup();
}

void ScreenPopup::OnShown() {
  PopupController::OnShown();
  closing_ = false;
  // A zero id means no handler is held, so a repeated OnShown adds no second one.
  if (KeyBoardListener* kbl = BackKey(); kbl && !backKeyId_) backKeyId_ = kbl->AddBackKeyHandler([this] { OnClose(); });
}

void ScreenPopup::OnHidden() {
  if (KeyBoardListener* kbl = BackKey(); kbl && backKeyId_) kbl->RemoveBackKeyHandler(backKeyId_);
  backKeyId_ = 0;
}
