/*
 * Keeps one unowned pointer to the current client, which a departing client clears only if it
 * still points to it.
 */
#include "online/LeaderboardClient.h"

namespace {
LeaderboardClient* current = nullptr;
}

LeaderboardClient* LeaderboardClient::Current() {
  return current;
}

void LeaderboardClient::SetCurrent(LeaderboardClient* client) {
  current = client;
}

void LeaderboardClient::ForgetCurrent(const LeaderboardClient* client) {
  if (current == client) current = nullptr;
}
