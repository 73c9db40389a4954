// The leaderboard client that talks to our leaderboard service
// (docs/leaderboard.md) over HTTP, through the scene's requests: nothing
// waits in a frame, every answer comes on a later frame, and a request
// without an answer within 5 s fails.
//
// The first upload registers the device as a guest of the service; the
// player id and its secret token are kept in the data folder
// ("leaderboard-identity.json", readable by the owner only), never logged
// and never shown. A service that no longer knows them (its database was
// replaced) is asked for a new identity once.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneObject.h"
#include "online/LeaderboardClient.h"

namespace platform {
class Platform;
struct HttpResponse;
}

class HttpLeaderboardClient : public engine::Component, public LeaderboardClient {
 public:
  static constexpr double kTimeoutSeconds = 5;
  static constexpr int kEntriesAsked = 100;
  static constexpr const char* kIdentityFile = "leaderboard-identity.json";
  // What the service accepts (scores are exact in JSON below 2^53).
  static constexpr int64_t kMaxScore = (int64_t{1} << 53) - 1;

  HttpLeaderboardClient(std::string serviceUrl, std::string boardKey);

  void UploadEntry(const std::string& userName, int64_t score, OnUploaded onSuccess, OnError onError) override;
  void GetEntries(OnEntries onSuccess, OnError onError) override;
  // Drops the identity and removes its file.
  void ForgetPlayer() override;
  // Removes the identity file of the data folder of `machine`, if any.
  static void RemoveIdentityFile(platform::Platform* machine);

  void OnCreated() override;
  void OnDestroyed() override;

  // The player id the service knows this device by; empty before the
  // first registration.
  std::string PlayerId() const { return identity_ ? identity_->playerId : std::string(); }

 private:
  struct Identity {
    std::string service, playerId, token;
  };
  using Ready = std::function<void(const std::string& error)>;

  void Send(const std::string& method, const std::string& path, const std::string& body, bool authorised,
            std::function<void(const platform::HttpResponse&)> done);
  // Runs `then` once the device has an identity at this service (empty
  // error) or registering failed.
  void WithIdentity(Ready then);
  void Upload(const std::string& userName, int64_t score, OnUploaded onSuccess, OnError onError, bool again);
  void LoadIdentity();
  void SaveIdentity();
  std::string IdentityPath() const;
  static std::string Failure(const platform::HttpResponse& r);

  std::string url_, key_;
  std::optional<Identity> identity_;
  bool registering_ = false;
  std::vector<Ready> waiting_;
};
