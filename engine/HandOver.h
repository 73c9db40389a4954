// Work handed to the frame loop by other threads: the callbacks of outside
// services, which arrive on the services' own threads. Post from any thread;
// the frame loop runs what was posted at the start of its next frame, before
// the frame hooks, in the order posted, so the game is only ever touched on
// the frame loop.
//
// A service that calls back from a thread of its own on a clock registers as
// a source. Before each delivery the frame loop lets it settle: everything it
// had due by the time of the last frame has then run and posted, whatever
// the scheduling of the threads, so a callback due in one frame is always
// handed over in the next. After the delivery the service's clock moves on
// to the new frame's time and its thread works on while the frame runs.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class HandOver {
 public:
  class Source {
   public:
    virtual ~Source() = default;
    // Returns once everything due by `until` (real seconds) has been run.
    virtual void Settle(double until) = 0;
    // The frame loop has reached `now`.
    virtual void Advance(double now) = 0;
  };

  // Any thread.
  void Post(std::function<void()> work);
  // Work posted and not run yet.
  size_t Pending() const;

  // Frame loop only. A source stays registered until removed; removing one
  // while a delivery runs is safe.
  void AddSource(Source* source);
  void RemoveSource(Source* source);

  // The frame loop's step, with this frame's real time.
  void Deliver(double now);
  // The real time of the last delivery (frame loop).
  double Now() const { return last_; }
  // Drops what was posted and not run (the scene is going).
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> posted_;
  std::vector<Source*> sources_;
  double last_ = 0;
};

}  // namespace engine
