// HTTP for the desktop and headless backends: each request runs on a thread
// of its own (cpp-httplib), and its answer waits in a list until the frame
// loop takes it. A request past its time limit is answered "timed out" and
// its connection closed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/Platform.h"

namespace platform::posix {

class HttpWorker {
 public:
  // `onAnswer` runs on the request's thread when an answer is ready (the
  // desktop wakes its event wait with it).
  explicit HttpWorker(std::function<void()> onAnswer = {});
  // Closes the connections of the requests still running and waits for
  // their threads; their answers are dropped.
  ~HttpWorker();
  HttpWorker(const HttpWorker&) = delete;
  HttpWorker& operator=(const HttpWorker&) = delete;

  uint64_t Start(const HttpCall& call);
  // Moves the answers ready into `out`, answering "timed out" for the
  // requests past their limit. With `waitForAll` it first waits until every
  // request started has an answer or is past its limit.
  void Take(std::vector<HttpAnswer>& out, bool waitForAll);
  size_t InFlight() const;

  // The request, answered on the calling thread.
  static HttpResponse Run(const HttpCall& call);

 private:
  struct Request;
  void TimeOutExpired(std::vector<HttpAnswer>& out);

  std::function<void()> onAnswer_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  uint64_t nextId_ = 1;
  std::vector<std::shared_ptr<Request>> running_;
  std::vector<HttpAnswer> ready_;
  std::vector<std::thread> unjoined_;  // threads still working
  std::vector<std::thread> finished_;  // threads whose work is done, to join
};

}  // namespace platform::posix
