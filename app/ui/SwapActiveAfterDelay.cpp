/*
 * Starts one timed swap per showing, as a routine begun in OnShown.
 */
#include "app/ui/SwapActiveAfterDelay.h"

void SwapActiveAfterDelay::OnShown() {
  StartRoutine(Swap());
}

engine::Routine SwapActiveAfterDelay::Swap() {
  co_await engine::Wait(delayInSeconds);
  if (targetToEnable) targetToEnable->SetActive(true);
  Object()->SetActive(false);
}
