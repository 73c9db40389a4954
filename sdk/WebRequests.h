// Web requests of the outside services (analytics posts, the country
// lookup, the leaderboard's health): sent without blocking a frame, each
// answer handed to the frame loop in a later frame. The program sets the
// sender; without one every request answers at once that this build has no
// network.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "sdk/Pending.h"

namespace sdk {

struct WebRequest {
  std::string method = "GET";
  std::string url;
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;
};

using WebAnswered = std::function<void(const platform::HttpResponse& response)>;
// Sends `request`; `done` runs once with the answer, on the frame loop's
// thread (status 0 and an error when none came).
using WebSender = std::function<void(const WebRequest& request, WebAnswered done)>;

void SetWebSender(WebSender sender);
// Without a sender, `done` runs at once, inside this call.
void SendWebRequest(const WebRequest& request, WebAnswered done);
// The same for a timed sequence, which waits until the answer is done.
PendingPtr<platform::HttpResponse> SendWebRequest(const WebRequest& request);

// Whether an answer counts as success (a status of 200 to 299), and what
// went wrong otherwise, for the log.
bool Succeeded(const platform::HttpResponse& response);
std::string FailureText(const platform::HttpResponse& response);

}  // namespace sdk
