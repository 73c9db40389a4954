// The leaderboard client of a build with no leaderboard service: it says so
// once in the log, the screens ask it nothing (Configured() is false), and a
// request made all the same fails with "leaderboard service not
// configured", on the next frame, as a network client's answer would
// arrive.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/SceneObject.h"
#include "online/LeaderboardClient.h"

class UnconfiguredLeaderboardClient : public engine::Component, public LeaderboardClient {
 public:
  static constexpr const char* kError = "leaderboard service not configured";

  void UploadEntry(const std::string& userName, int64_t score, OnUploaded onSuccess, OnError onError) override;
  void GetEntries(OnEntries onSuccess, OnError onError) override;
  bool Configured() const override { return false; }
  // An identity kept by an earlier run with a service goes too.
  void ForgetPlayer() override;

  void OnCreated() override;
  // Delivers the answers of the requests made before this frame.
  void OnFrame() override;
  void OnDestroyed() override;

 private:
  void Answer(OnError onError);
  struct Pending {
    uint64_t frame;  // the frame the request was made in
    OnError onError;
  };
  std::vector<Pending> pending_;
};
