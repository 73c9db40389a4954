/*
 * Turns uploads and list requests into errors delivered later: Answer queues the error handler
 * with the current frame number, and OnFrame calls the handlers queued in earlier frames. The
 * success handlers are dropped unused.
 */
#include "online/UnconfiguredLeaderboardClient.h"

#include <utility>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "online/HttpLeaderboardClient.h"

void UnconfiguredLeaderboardClient::UploadEntry(const std::string& /*userName*/, int64_t /*score*/,
                                                OnUploaded /*onSuccess*/, OnError onError) {
  Answer(std::move(onError));
}

void UnconfiguredLeaderboardClient::GetEntries(OnEntries /*onSuccess*/, OnError onError) {
  Answer(std::move(onError));
}

void UnconfiguredLeaderboardClient::ForgetPlayer() {
  HttpLeaderboardClient::RemoveIdentityFile(GetScene().GetPlatform());
}

void UnconfiguredLeaderboardClient::Answer(OnError onError) {
  pending_.push_back({GetScene().Clock().frame, std::move(onError)});
}

void UnconfiguredLeaderboardClient::OnCreated() {
  SetCurrent(this);
  engine::Log::Info(
      "Leaderboard: no service address is set (leaderboard.url); no score is sent and the leaderboard shows the "
      "player among local rows");
}

void UnconfiguredLeaderboardClient::OnFrame() {
  const uint64_t frame = GetScene().Clock().frame;
  // A handler may ask again; that request is answered on a later frame.
  std::vector<Pending> due;
  // Due handlers are moved out before the first one runs, since a new request made inside a
  // handler appends to pending_ and would invalidate this iterator.
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Strictly earlier, so a request made in frame 7 is answered in frame 8 at the soonest.
    if (it->frame < frame) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : due)
    if (p.onError) p.onError(kError);
}

void UnconfiguredLeaderboardClient::OnDestroyed() {
  ForgetCurrent(this);
}
