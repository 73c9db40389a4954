// HTTP requests of the game: sent through the platform, answered on the
// frame loop. A request never blocks a frame; its answer comes in a later
// frame's first step, before the frame hooks, and never inside Send.
// A component that goes away first never hears its answers.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/Platform.h"

namespace engine {

class Component;

class HttpRequests {
 public:
  using Done = std::function<void(const platform::HttpResponse& response)>;

  // `realTime` is the scene's real time, which the time limits of the
  // requests are counted on (none: they are not reported).
  explicit HttpRequests(platform::Platform* platform, const double* realTime = nullptr)
      : platform_(platform), realTime_(realTime) {}

  // Sends `call`; `done` runs with the answer (status 0 and an error when
  // there was none: no network, a refused connection, the time limit).
  void Send(Component* owner, const platform::HttpCall& call, Done done);
  // Requests sent and not answered yet.
  size_t Pending() const { return waiting_.size() + local_.size(); }
  // The real time by which the platform answers every request sent, if only
  // with "timed out" (infinity without one): a backend that waits for
  // events between frames wakes then, so a silent server cannot hold a
  // request past its limit.
  double NextDeadline() const;

  // The frame loop's step: runs the callbacks of the answers that came.
  void Deliver();
  // The component is gone: its requests are answered to no one.
  void Forget(const Component* owner);

 private:
  struct Waiting {
    uint64_t id;
    const Component* owner;
    Done done;
    double deadline;
  };
  platform::Platform* platform_;
  const double* realTime_;
  std::vector<Waiting> waiting_;
  // Requests this backend cannot send, answered by the next delivery.
  std::vector<Waiting> local_;
  std::vector<platform::HttpAnswer> answers_;
};

}  // namespace engine
