/*
 * Polls the watched button each frame and gives the overlay the opposite state; without overlay or
 * button nothing changes.
 */
#include "economy/EnablerButton.h"

#include "engine/Visuals.h"

void EnablerButton::OnFrame() {
  if (!ImageObject) return;
  const engine::PushButton* watched = button ? button : Object()->GetComponent<engine::PushButton>();
  if (!watched) return;
  ImageObject->SetActive(!watched->Interactable());
}
