/*
 * Counts a start in the preferences after a delay and, at the chosen count, runs the store's
 * review in two awaited steps: the request yields a ticket, and the launch spends it. Either
 * step's failure is logged and ends the routine.
 */
#include "services/ReviewManagerCaller.h"

#include <string>

#include "app/store/PrefKeys.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

using engine::Log;
using engine::Prefs;

void ReviewManagerCaller::OnStarted() { StartRoutine(CountSession()); }

engine::Routine ReviewManagerCaller::CountSession() {
  // A run that ends before the delay is over leaves the stored count as it was.
  co_await engine::Wait(kSplashDelay);
  Log::Info("After Splash Delay");
  const int count = Prefs().GetInt(PrefKeys::SessionCount, 0);
  // Saturated: a damaged count at the int's top must not wrap round to a
  // third start.
  const int session = count < INT32_MAX ? count + 1 : count;
  Prefs().SetInt(PrefKeys::SessionCount, session);
  Prefs().Save();
  Log::Info("Current Session: " + std::to_string(session));
  // Equality, not at least: a stored 2 becomes 3 and asks, a stored 3 becomes 4 and does not. The
  // count is saved by now, so a failed request is not repeated at the next start.
  if (session == kReviewSession) RequestReview();
}

void ReviewManagerCaller::RequestReview() { StartRoutine(RequestAndroidReview()); }

engine::Routine ReviewManagerCaller::RequestAndroidReview() {
  sdk::AppStore* store = sdk::AppStore::Current();
  _reviewManager = store ? store->CreateReviewClient() : nullptr;
  if (!_reviewManager) {
    Log::Error("Android Review Request Failed: there is no app store in this build");
    co_return;
  }
  auto request = _reviewManager->RequestReviewFlow();
  auto requestAnswered = engine::Until([request] { return request->Ready(); });
  co_await requestAnswered;
  if (request->value.error != sdk::StoreError::None) {
    Log::Error(std::string("Android Review Request Failed: ") + sdk::StoreErrorName(request->value.error));
    co_return;
  }
  _playReviewInfo = request->value.ticket;
  auto launch = _reviewManager->LaunchReviewFlow(_playReviewInfo);
  auto launchAnswered = engine::Until([launch] { return launch->Ready(); });
  co_await launchAnswered;
  if (launch->value != sdk::StoreError::None)
    Log::Error(std::string("Android Review Launch Failed: ") + sdk::StoreErrorName(launch->value));
}
