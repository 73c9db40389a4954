// The operator's commands (cindral-leaderboard admin …) on a storage: the
// same code runs in the admin process on a storage it opened itself, or in
// the running service when its command comes through the control socket
// (an SQLite database serves one process).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "server/Store.h"

namespace leaderboard {

struct AdminResult {
  int exitCode = 0;  // 0 done, 1 failed, 2 a command that does not read
  std::string output;
};

inline constexpr const char* kAdminUsage =
    "commands:\n"
    "  entries PLAYER        the player's entries on every board, with their ranks\n"
    "  remove BOARD PLAYER   takes the player's entry off the board\n"
    "  remove-unverified BOARD\n"
    "                        takes every unverified score off the board (taken on trust, without its game)\n"
    "  ban PLAYER            refuses the player's uploads from now on and removes their entries\n"
    "  unban PLAYER          lets the player upload again\n"
    "  backup FILE           a consistent copy of an SQLite database, while the service runs\n";

// Why the command does not read (before any storage is opened), or nothing.
std::optional<std::string> AdminUsageError(const std::vector<std::string>& args);
AdminResult RunAdmin(Store& store, const std::vector<std::string>& args);

}  // namespace leaderboard
