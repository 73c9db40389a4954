/*
 * Uploads scores and fetches entries as JSON over HTTP, with an identity that the service hands
 * out. An upload passes through WithIdentity, which registers the device first if needed, and then
 * sends a PUT carrying the token; fetching needs no identity. The identity is read from its file
 * when the component is created and written back after each successful registration. Answers
 * arrive in callbacks, which share `identity_`, `registering_` and `waiting_` with the calls that
 * started them.
 */
#include "online/HttpLeaderboardClient.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "platform/Platform.h"

using nlohmann::json;

// Trailing slashes are dropped because each request path starts with one. The trimmed form is also
// what the identity file stores, so the same address with and without a slash counts as one
// service.
HttpLeaderboardClient::HttpLeaderboardClient(std::string serviceUrl, std::string boardKey)
    : url_(std::move(serviceUrl)), key_(std::move(boardKey)) {
  while (!url_.empty() && url_.back() == '/') url_.pop_back();
}

// The identity is loaded here and not in the constructor because it needs the scene's platform.
void HttpLeaderboardClient::OnCreated() {
  SetCurrent(this);
  LoadIdentity();
}

void HttpLeaderboardClient::OnDestroyed() { ForgetCurrent(this); }

std::string HttpLeaderboardClient::IdentityPath() const {
  platform::Platform* p = GetScene().GetPlatform();
  return p ? p->DataDir() + "/" + kIdentityFile : std::string();
}

void HttpLeaderboardClient::LoadIdentity() {
  platform::Platform* p = GetScene().GetPlatform();
  const std::string path = IdentityPath();
  if (!p || !p->FileExists(path)) return;
  const auto text = p->ReadFile(path);
  // With exceptions turned off, bad text parses to a discarded value, which is not an object. An
  // unreadable file becomes empty text and ends in the same warning.
  const json doc = json::parse(text ? *text : std::string(), nullptr, false);
  // A missing field falls back to null, so this one test catches both absent fields and fields of
  // another type.
  if (!doc.is_object() || !doc.value("service", json()).is_string() || !doc.value("playerId", json()).is_string() ||
      !doc.value("token", json()).is_string()) {
    engine::Log::Warning(std::string("The leaderboard identity in ") + kIdentityFile +
                         " does not read; the service will give a new one.");
    return;
  }
  // An identity belongs to the service that gave it.
  if (doc["service"] != url_) return;
  identity_ = Identity{url_, doc["playerId"], doc["token"]};
}

// Static, so the file can be removed without a client. A failed removal is only logged.
void HttpLeaderboardClient::RemoveIdentityFile(platform::Platform* machine) {
  if (!machine) return;
  const std::string path = machine->DataDir() + "/" + kIdentityFile;
  if (machine->FileExists(path) && !machine->RemoveFile(path))
    engine::Log::Warning(std::string("The old player's leaderboard identity could not be removed: ") + path);
}

void HttpLeaderboardClient::ForgetPlayer() {
  // A registration on its way still answers: it gives the new player an
  // identity, which is what the next upload wants anyway.
  identity_.reset();
  RemoveIdentityFile(GetScene().GetPlatform());
  engine::Log::Info("Leaderboard: the old player's identity is forgotten; the next upload registers a new one");
}

void HttpLeaderboardClient::SaveIdentity() {
  platform::Platform* p = GetScene().GetPlatform();
  if (!p || !identity_) return;
  const json doc = {{"service", identity_->service}, {"playerId", identity_->playerId}, {"token", identity_->token}};
  std::string error;
  // When the write fails the identity stays in memory and serves for the rest of this run.
  if (!p->WritePrivateFile(IdentityPath(), doc.dump(), &error))
    engine::Log::Warning("The leaderboard identity could not be kept: " + error);
}

void HttpLeaderboardClient::Send(const std::string& method, const std::string& path, const std::string& body,
                                 bool authorised, std::function<void(const platform::HttpResponse&)> done) {
  platform::HttpCall call;
  call.method = method;
  call.url = url_ + path;
  call.body = body;
  call.timeoutSeconds = kTimeoutSeconds;
  call.headers = {{"Accept", "application/json"}};
  if (!body.empty()) call.headers.emplace_back("Content-Type", "application/json");
  // Without an identity the header is left out and the request still goes.
  if (authorised && identity_) call.headers.emplace_back("Authorization", "Bearer " + identity_->token);
  GetScene().Http().Send(this, call, std::move(done));
}

// Status 0 stands for no answer at all. Otherwise the service's own "error" text is used when
// there is one: status 500 with {"error":"busy"} ends in "answered 500: busy".
std::string HttpLeaderboardClient::Failure(const platform::HttpResponse& r) {
  if (r.status == 0) return "leaderboard service unreachable: " + (r.error.empty() ? "no answer" : r.error);
  const json doc = json::parse(r.body, nullptr, false);
  std::string why = doc.is_object() && doc.contains("error") && doc["error"].is_string()
                        ? doc["error"].get<std::string>()
                        : std::string("unexpected answer");
  return "leaderboard service answered " + std::to_string(r.status) + ": " + why;
}

// With an identity, `then` runs inside this call; otherwise it is queued. Only one registration is
// under way at a time: three uploads before the first identity cause one POST and, once it
// succeeds, three PUTs.
void HttpLeaderboardClient::WithIdentity(Ready then) {
  if (identity_) {
    then("");
    return;
  }
  waiting_.push_back(std::move(then));
  if (registering_) return;
  registering_ = true;
  Send("POST", "/v1/players", "", false, [this](const platform::HttpResponse& r) {
    // Cleared before the waiting callbacks run, so that one of them can start a new registration.
    registering_ = false;
    std::string error;
    const json doc = json::parse(r.body, nullptr, false);
    if (r.status == 201 && doc.is_object() && doc.value("playerId", json()).is_string() &&
        doc.value("token", json()).is_string()) {
      identity_ = Identity{url_, doc["playerId"], doc["token"]};
      SaveIdentity();
      engine::Log::Info("Leaderboard: registered as player " + identity_->playerId);
    } else {
      error = r.status == 201 ? "leaderboard service gave no identity" : Failure(r);
    }
    // The list is moved out first because a callback may call WithIdentity again, which would add
    // to `waiting_` during the loop. All who waited get the same error, empty on success.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& w : waiting) w(error);
  });
}

void HttpLeaderboardClient::UploadEntry(const std::string& userName, int64_t score, OnUploaded onSuccess,
                                        OnError onError) {
  // Scores are forced into the accepted range: -5 is sent as 0, and anything above kMaxScore as
  // kMaxScore.
  Upload(userName, std::clamp<int64_t>(score, 0, kMaxScore), std::move(onSuccess), std::move(onError), false);
}

// `again` limits the retry to one. A first 401 or 403 drops the identity and calls this with
// `again` true, which registers and sends once more; a second refusal goes to onError.
void HttpLeaderboardClient::Upload(const std::string& userName, int64_t score, OnUploaded onSuccess,
                                   OnError onError, bool again) {
  WithIdentity([this, userName, score, onSuccess, onError, again](const std::string& error) {
    if (!error.empty()) {
      if (onError) onError(error);
      return;
    }
    // An empty error means `identity_` is set, so it can be read without a check.
    const std::string path = "/v1/boards/" + key_ + "/entries/" + identity_->playerId;
    const std::string body = json{{"name", userName}, {"score", score}}.dump();
    Send("PUT", path, body, true, [this, userName, score, onSuccess, onError, again](const platform::HttpResponse& r) {
      if (r.status == 200) {
        if (onSuccess) onSuccess(true);
        return;
      }
      if (r.status == 422) {
        // An answer, not a failure: the service will not take this game.
        engine::Log::Warning("Leaderboard: the service refused the upload: " + Failure(r));
        if (onSuccess) onSuccess(false);
        return;
      }
      if ((r.status == 401 || r.status == 403) && !again) {
        // The service does not know this identity (any more): a new one.
        engine::Log::Warning("Leaderboard: the service refused the kept identity; registering again.");
        // Only the copy in memory is dropped; the file stays until the new registration saves over
        // it.
        identity_.reset();
        Upload(userName, score, onSuccess, onError, true);
        return;
      }
      if (onError) onError(Failure(r));
    });
  });
}

void HttpLeaderboardClient::GetEntries(OnEntries onSuccess, OnError onError) {
  std::string path = "/v1/boards/" + key_ + "/entries?limit=" + std::to_string(kEntriesAsked);
  // A known player is named in the request; an unregistered device asks without this and is not
  // registered for it.
  if (identity_) path += "&around=" + identity_->playerId;
  Send("GET", path, "", false, [onSuccess, onError](const platform::HttpResponse& r) {
    const json doc = r.status == 200 ? json::parse(r.body, nullptr, false) : json();
    if (r.status != 200 || !doc.is_object() || !doc.contains("entries") || !doc["entries"].is_array()) {
      if (onError) onError(r.status == 200 ? std::string("leaderboard service sent an unreadable list") : Failure(r));
      return;
    }
    std::vector<LeaderboardEntry> entries;
    for (const json& e : doc["entries"]) {
      // A malformed entry is skipped and the rest are kept, so the list may be shorter than the
      // one received, or empty.
      if (!e.is_object() || !e.value("name", json()).is_string() || !e.value("score", json()).is_number_integer() ||
          !e.value("rank", json()).is_number_integer())
        continue;
      entries.push_back({e["name"].get<std::string>(), e["score"].get<int64_t>(), e["rank"].get<int>()});
    }
    if (onSuccess) onSuccess(entries);
  });
}
