/*
 * Offers blocking HTTP through HttpWorker::Run and background HTTP through a worker that is
 * created by the first StartHttp.
 */
#include "platform/common/NativePlatform.h"

#include "platform/common/HttpWorker.h"

namespace platform {

NativePlatform::NativePlatform(const PlatformOptions& options) : PosixPlatform(options) {}

// Defined here because unique_ptr needs the complete HttpWorker to delete it.
NativePlatform::~NativePlatform() = default;

HttpResponse NativePlatform::HttpRequest(const std::string& method, const std::string& url, const std::string& body,
                                         const std::vector<std::pair<std::string, std::string>>& headers) {
  HttpCall call;
  call.method = method;
  call.url = url;
  call.body = body;
  call.headers = headers;
  return posix::HttpWorker::Run(call);
}

uint64_t NativePlatform::StartHttp(const HttpCall& call) {
  // Later changes to httpAnswered_ don't reach an existing worker.
  if (!http_) http_ = std::make_unique<posix::HttpWorker>(httpAnswered_);
  return http_->Start(call);
}

// Blocks until the request threads have ended; a later StartHttp makes a new worker.
void NativePlatform::StopHttp() { http_.reset(); }

void NativePlatform::TakeHttpAnswers(std::vector<HttpAnswer>& out) {
  if (http_) http_->Take(out, waitForHttp_);
}

}  // namespace platform
