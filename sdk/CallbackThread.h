// The thread an outside service calls back on, as a real kit calls back on
// threads of its own rather than on the game's frame loop.
//
// Where the machine runs threads (the desktop, headless runs, tests) it is a
// worker thread. On one that does not (the web page) its calls run on the
// frame loop at the start of a frame, through the hand-over's settling step:
// later, never inside the call that asked for them.
//
// Its clock is the frame loop's real time, which the hand-over moves on
// every frame (a headless run's virtual time included), so a delay of two
// seconds is two seconds of the game's real time on every backend, and a
// call due in one frame reaches the game in the next whatever the threads'
// scheduling: seeded runs repeat exactly.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "engine/HandOver.h"

namespace sdk {

class CallbackThread : public engine::HandOver::Source {
 public:
  // Registers with `handOver`, which must outlive this thread.
  CallbackThread(engine::HandOver& handOver, bool threaded);
  // Stops the thread after the call it runs; calls not run yet are dropped.
  ~CallbackThread() override;
  CallbackThread(const CallbackThread&) = delete;
  CallbackThread& operator=(const CallbackThread&) = delete;

  // Runs `call` on this thread once its clock is `delaySeconds` past what it
  // is now. Calls due at the same moment run in the order they were asked.
  // Any thread.
  void After(double delaySeconds, std::function<void()> call);
  // Hands `work` to the frame loop (what a kit does to change its own
  // screens, which live there). Any thread.
  void ToFrameLoop(std::function<void()> work) { handOver_.Post(std::move(work)); }
  // The clock: the real time of the frame the loop is in.
  double Now() const;
  bool Threaded() const { return threaded_; }

  void Settle(double until) override;
  void Advance(double now) override;

 private:
  struct Call {
    double due;
    uint64_t order;
    std::function<void()> run;
  };
  bool TakeDue(double until, Call& out);
  void Loop();

  engine::HandOver& handOver_;
  const bool threaded_;
  mutable std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::vector<Call> calls_;
  double clock_ = 0;
  uint64_t nextOrder_ = 0;
  bool running_ = false;  // the thread is in a call
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace sdk
