/*
 * Passes web requests to the one installed sender. The callback form does the sending, and the
 * other overload wraps it in a Pending. Status 0 means no answer came, so FailureText then gives
 * the error text instead of a status.
 */
#include "sdk/WebRequests.h"

#include "engine/Scene.h"

namespace sdk {

namespace {
WebSender& Sender() {
  static WebSender s;
  return s;
}
}  // namespace

uint64_t CurrentFrame() {
  engine::Scene* scene = engine::Scene::Current();
  return scene ? scene->Clock().frame : 0;
}

void SetWebSender(WebSender sender) { Sender() = std::move(sender); }

void SendWebRequest(const WebRequest& request, WebAnswered done) {
  if (Sender()) {
    Sender()(request, std::move(done));
    return;
  }
  platform::HttpResponse r;
  r.error = "no network in this build";
  if (done) done(r);
}

PendingPtr<platform::HttpResponse> SendWebRequest(const WebRequest& request) {
  auto answer = std::make_shared<Pending<platform::HttpResponse>>();
  // The lambda shares the Pending, so the caller may drop it early. Without a sender it is
  // complete on return.
  SendWebRequest(request, [answer](const platform::HttpResponse& r) { answer->Complete(r); });
  return answer;
}

bool Succeeded(const platform::HttpResponse& response) { return response.status >= 200 && response.status < 300; }

std::string FailureText(const platform::HttpResponse& response) {
  if (response.status == 0) return response.error.empty() ? std::string("no answer") : response.error;
  return "HTTP status " + std::to_string(response.status);
}

}  // namespace sdk
