#include "sdk/CallbackThread.h"

#include <algorithm>
#include <utility>

namespace sdk {

CallbackThread::CallbackThread(engine::HandOver& handOver, bool threaded)
    : handOver_(handOver), threaded_(threaded), clock_(handOver.Now()) {
  handOver_.AddSource(this);
  if (threaded_) thread_ = std::thread([this] { Loop(); });
}

CallbackThread::~CallbackThread() {
  handOver_.RemoveSource(this);
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    calls_.clear();
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void CallbackThread::After(double delaySeconds, std::function<void()> call) {
  if (!call) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stop_) return;
    calls_.push_back({clock_ + std::max(0.0, delaySeconds), nextOrder_++, std::move(call)});
  }
  wake_.notify_all();
}

double CallbackThread::Now() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return clock_;
}

// The earliest call due by `until` (ties in the order asked); the caller holds the lock.
bool CallbackThread::TakeDue(double until, Call& out) {
  auto best = calls_.end();
  for (auto it = calls_.begin(); it != calls_.end(); ++it) {
    if (it->due > until) continue;
    if (best == calls_.end() || it->due < best->due || (it->due == best->due && it->order < best->order)) best = it;
  }
  if (best == calls_.end()) return false;
  out = std::move(*best);
  calls_.erase(best);
  return true;
}

void CallbackThread::Settle(double until) {
  if (!threaded_) {
    // On the frame loop: what was due by the last frame runs now; a call it
    // asks for that is due as well runs in this step too.
    Call call;
    for (;;) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        clock_ = std::max(clock_, until);
        if (stop_ || !TakeDue(until, call)) return;
      }
      call.run();
    }
  }
  std::unique_lock<std::mutex> lock(mutex_);
  // A thread that joined after the loop moved on catches up first.
  if (clock_ < until) {
    clock_ = until;
    wake_.notify_all();
  }
  idle_.wait(lock, [&] {
    if (stop_) return true;
    if (running_) return false;
    return std::none_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.due <= until; });
  });
}

void CallbackThread::Advance(double now) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    clock_ = std::max(clock_, now);
    // The thread wakes only for a call now due: waking it for nothing on
    // every frame cost the frame loop a system call a thread.
    if (!threaded_ || std::none_of(calls_.begin(), calls_.end(), [&](const Call& c) { return c.due <= clock_; }))
      return;
  }
  wake_.notify_all();
}

void CallbackThread::Loop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    Call call;
    wake_.wait(lock, [&] { return stop_ || TakeDue(clock_, call); });
    if (stop_) return;
    running_ = true;
    lock.unlock();
    call.run();
    call.run = nullptr;  // what the call held goes before the frame loop hears it is done
    lock.lock();
    running_ = false;
    idle_.notify_all();
  }
}

}  // namespace sdk
