/*
 * Carries out one admin command on the leaderboard store and returns a code with the text to
 * report: 0 for done, 1 when the store refuses or fails, 2 for wrong arguments. AdminUsageError
 * judges the arguments without touching the store. RunAdmin calls it first, which is why its
 * branches index args unchecked.
 */
#include "server/Admin.h"

#include "server/Validation.h"

namespace leaderboard {

std::optional<std::string> AdminUsageError(const std::vector<std::string>& args) {
  const std::string command = args.empty() ? "" : args[0];
  if (command == "entries" || command == "ban" || command == "unban") {
    // The size counts the command itself, so "ban" and one id make 2.
    if (args.size() != 2 || !IsPlayerId(args[1])) return command + " needs a player id";
  } else if (command == "remove") {
    if (args.size() != 3 || !IsBoardKey(args[1]) || !IsPlayerId(args[2]))
      return std::string("remove needs a board key and a player id");
  } else if (command == "remove-unverified") {
    if (args.size() != 2 || !IsBoardKey(args[1])) return std::string("remove-unverified needs a board key");
  } else if (command == "backup") {
    if (args.size() != 2 || args[1].empty()) return std::string("backup needs a file");
  } else {
    return command.empty() ? std::string("no command") : "unknown command " + command;
  }
  return std::nullopt;
}

AdminResult RunAdmin(Store& store, const std::vector<std::string>& args) {
  if (auto why = AdminUsageError(args)) return {2, *why + "\n" + kAdminUsage};
  const std::string& command = args[0];
  try {
    if (command == "entries" || command == "ban" || command == "unban") {
      const std::string& player = args[1];
      if (command == "entries") {
        std::string out;
        for (const PlayerEntry& e : store.EntriesOf(player))
          out += e.board + " rank " + std::to_string(e.row.rank) + " score " + std::to_string(e.row.score) +
                 " name " + e.row.name + "\n";
        return {0, out.empty() ? "no entries\n" : out};
      }
      // The ban comes before the removals, so an unknown player ends here with no entry removed.
      // An unban leaves before the removal loop.
      if (!store.SetBanned(player, command == "ban")) return {1, "no such player " + player + "\n"};
      if (command == "unban") return {0, "unbanned " + player + "\n"};
      int removed = 0;
      // Counts only the removals the store confirms: three entries with one not removed report 2.
      for (const PlayerEntry& e : store.EntriesOf(player)) removed += store.RemoveEntry(e.board, player) ? 1 : 0;
      return {0, "banned " + player + "; removed " + std::to_string(removed) + " entries\n"};
    }
    if (command == "remove") {
      if (!store.RemoveEntry(args[1], args[2])) return {1, "the player has no entry on that board\n"};
      return {0, "removed\n"};
    }
    if (command == "remove-unverified") {
      const int64_t removed = store.RemoveUnverified(args[1]);
      return {0, "removed " + std::to_string(removed) + " unverified entries\n"};
    }
    if (command == "backup") {
      std::string error;
      if (!store.Backup(args[1], &error)) return {1, error + "\n"};
      return {0, "backed up to " + args[1] + "\n"};
    }
  } catch (const StoreError& e) {
    return {1, std::string(e.what()) + "\n"};
  }
  // Reached only by a command that AdminUsageError accepts and no branch above handles, so a new
  // command needs adding in both functions.
  return {2, kAdminUsage};
}

}  // namespace leaderboard
