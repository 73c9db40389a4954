/*
 * Swaps the posted work out under the mutex and runs it unlocked, between settling the sources and
 * advancing them. The mutex guards only the posted work; the source list and the last time belong
 * to the frame loop.
 */
#include "engine/HandOver.h"

#include <algorithm>
#include <utility>

namespace engine {

void HandOver::Post(std::function<void()> work) {
  if (!work) return;
  std::lock_guard<std::mutex> lock(mutex_);
  posted_.push_back(std::move(work));
}

size_t HandOver::Pending() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return posted_.size();
}

void HandOver::AddSource(Source* source) {
  if (source && std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void HandOver::RemoveSource(Source* source) {
  // Only blanks the slot, so the index loops of Deliver stay valid; Deliver erases the blanks once
  // the work has run.
  std::replace(sources_.begin(), sources_.end(), source, static_cast<Source*>(nullptr));
}

void HandOver::Deliver(double now) {
  for (size_t i = 0; i < sources_.size(); ++i)
    if (Source* s = sources_[i]) s->Settle(last_);
  std::vector<std::function<void()>> due;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    // Taken out whole, since work that calls Post would deadlock if it ran under the lock.
    due.swap(posted_);
  }
  // Work posted while this runs waits for the next frame.
  for (auto& work : due) work();
  sources_.erase(std::remove(sources_.begin(), sources_.end(), nullptr), sources_.end());
  for (size_t i = 0; i < sources_.size(); ++i)
    if (Source* s = sources_[i]) s->Advance(now);
  last_ = now;
}

void HandOver::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  posted_.clear();
}

}  // namespace engine
