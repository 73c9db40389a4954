// The online leaderboard as the screens see it: upload an entry, get the
// entries. Both answer later, on the frame loop, through exactly one of their
// two callbacks; never inside the call itself.
//
// The client of the run is a component of the scene (`Current()`): an
// HttpLeaderboardClient when the settings name a service address, otherwise
// an UnconfiguredLeaderboardClient.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct LeaderboardEntry {
  std::string userName;
  int64_t score = 0;
  int rank = 0;
};

class LeaderboardClient {
 public:
  using OnError = std::function<void(const std::string& message)>;
  using OnUploaded = std::function<void(bool stored)>;
  using OnEntries = std::function<void(const std::vector<LeaderboardEntry>& entries)>;

  virtual ~LeaderboardClient() = default;
  // Stores `score` under `userName`. Either callback may be empty. The
  // service answered: `stored` true when it took the game, false when it
  // refused it as not a game it accepts (422). `onError` hears every other
  // outcome (no answer, a failure of the service or the request).
  virtual void UploadEntry(const std::string& userName, int64_t score, OnUploaded onSuccess, OnError onError) = 0;
  // Fetches the entries (possibly none), in the order the service keeps them.
  virtual void GetEntries(OnEntries onSuccess, OnError onError) = 0;
  // Whether a service is there to ask. Without one (no address set) the
  // screens send nothing and show what they have on the device.
  virtual bool Configured() const { return true; }
  // A new player on this device (the full reset): whatever identifies the
  // old one at the service is forgotten, here and in the data folder, so
  // the next upload starts a new entry.
  virtual void ForgetPlayer() {}

  // The client of the run; nullptr before the scene has one.
  static LeaderboardClient* Current();

 protected:
  // A client makes itself current while it lives.
  static void SetCurrent(LeaderboardClient* client);
  static void ForgetCurrent(const LeaderboardClient* client);
};
