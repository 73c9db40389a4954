// Counts the app's starts ("SessionCount") and, on the third, asks the app
// store's review service to show its review card; whether the card really
// shows is the store's decision.
#pragma once

#include <memory>

#include "engine/Routine.h"
#include "engine/SceneObject.h"
#include "sdk/AppStore.h"

class ReviewManagerCaller : public engine::Component {
 public:
  // Game seconds after the start before the count.
  static constexpr float kSplashDelay = 3.0f;
  // The start that asks for the card.
  static constexpr int kReviewSession = 3;

  std::unique_ptr<sdk::ReviewClient> _reviewManager;  // made for each request
  sdk::ReviewTicket _playReviewInfo;                   // kept until the flow is launched

  void OnStarted() override;
  void RequestReview();
  engine::Routine RequestAndroidReview();

 private:
  engine::Routine CountSession();
};
