/*
 * Matches answers to waiting callbacks by the platform's request id, and collects the finished
 * pairs before any callback runs. Requests that got no id wait in a list of their own and fail at
 * the next delivery.
 */
#include "engine/Http.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace engine {

void HttpRequests::Send(Component* owner, const platform::HttpCall& call, Done done) {
  const uint64_t id = platform_ ? platform_->StartHttp(call) : 0;
  // A little past the platform's own limit, which it counts from its start.
  constexpr double kSlack = 0.05;
  // Sent at real time 5 with a limit of 10 seconds, a request has the deadline 15.05; a negative
  // limit counts as 0.
  const double deadline = (realTime_ ? *realTime_ : 0) + std::max(0.0, call.timeoutSeconds) + kSlack;
  if (id == 0)
    local_.push_back({0, owner, std::move(done), 0});
  else
    waiting_.push_back({id, owner, std::move(done), deadline});
}

double HttpRequests::NextDeadline() const {
  double at = std::numeric_limits<double>::infinity();
  if (!realTime_) return at;
  for (const Waiting& w : waiting_) at = std::min(at, w.deadline);
  return at;
}

void HttpRequests::Deliver() {
  // Gathered first because a callback may call Send, which adds to the lists walked here.
  std::vector<std::pair<Done, platform::HttpResponse>> due;
  for (auto& w : local_) {
    platform::HttpResponse r;
    r.error = "no network in this build";
    due.emplace_back(std::move(w.done), std::move(r));
  }
  local_.clear();
  answers_.clear();
  if (platform_ && !waiting_.empty()) platform_->TakeHttpAnswers(answers_);
  for (auto& a : answers_) {
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      if (it->id != a.id) continue;
      due.emplace_back(std::move(it->done), std::move(a.response));
      waiting_.erase(it);
      break;
    }
  }
  // A callback may send again: that request is answered in a later frame.
  for (auto& [done, response] : due)
    if (done) done(response);
}

// Only empties the callback: the entry stays, still counts in Pending, and goes when its answer is
// delivered.
void HttpRequests::Forget(const Component* owner) {
  for (auto* list : {&waiting_, &local_})
    for (auto& w : *list)
      if (w.owner == owner) w.done = nullptr;
}

}  // namespace engine
