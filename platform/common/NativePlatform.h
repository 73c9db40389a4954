// What the desktop and headless backends add to the shared POSIX part: HTTP
// on threads (a thread a request, HttpWorker), answered on the frame loop.
// The browser has no threads and fetches through the page instead.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/common/PosixPlatform.h"

namespace platform {

namespace posix {
class HttpWorker;
}

class NativePlatform : public PosixPlatform {
 public:
  explicit NativePlatform(const PlatformOptions& options);
  ~NativePlatform() override;

  HttpResponse HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                           const std::vector<std::pair<std::string, std::string>>& headers) override;
  uint64_t StartHttp(const HttpCall& call) override;
  void TakeHttpAnswers(std::vector<HttpAnswer>& out) override;

 protected:
  // Runs on a request's thread when its answer is ready (the desktop wakes
  // its wait for events). Set before the first request.
  std::function<void()> httpAnswered_;
  // Ends the requests still running (their answers are dropped); a backend
  // calls it before it shuts down what httpAnswered_ uses.
  void StopHttp();
  // The headless backend's network takes no time on its virtual clock: a
  // frame waits for the answers of the requests made before it.
  bool waitForHttp_ = false;

 private:
  std::unique_ptr<posix::HttpWorker> http_;
};

}  // namespace platform
