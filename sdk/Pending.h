// The answer of an outside service's asynchronous operation. The service
// completes it on the frame loop's thread (a real kit answering on a thread
// of its own hands over first); a timed sequence waits for it with
//
//   auto answered = engine::Until([p] { return p->Ready(); });
//   co_await answered;
//
// The awaiter goes in a named local: GCC 12 destroys a temporary awaiter of
// a co_await twice, and with it the predicate's copy of `p`.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

namespace sdk {

// The frame the scene being run is in (0 without one).
uint64_t CurrentFrame();

template <class T>
struct Pending {
  bool done = false;
  T value{};
  uint64_t readyFrame = 0;  // not seen before this frame
  void Complete(T v) {
    value = std::move(v);
    done = true;
  }
  bool Ready() const { return done && CurrentFrame() >= readyFrame; }
};

template <class T>
using PendingPtr = std::shared_ptr<Pending<T>>;

template <class T>
PendingPtr<T> Completed(T value) {
  auto p = std::make_shared<Pending<T>>();
  p->Complete(std::move(value));
  return p;
}

// An answer a stand-in knows at once but gives as a service would: in the
// next frame, never inside the call that asked.
template <class T>
PendingPtr<T> NextFrame(T value) {
  auto p = Completed(std::move(value));
  p->readyFrame = CurrentFrame() + 1;
  return p;
}

}  // namespace sdk
