// The recorded games of tests/model/games: each NAME.replay beside its
// NAME.state, the verdict and final state that playing it again must give.
#pragma once

#include <string>
#include <vector>

namespace recorded {

struct Check {
  std::string name;
  bool same = false;
  std::string detail;  // how it differs, or why it could not be checked
};

// The verdict line and the state (model::StateText) of a replay's text.
std::string Outcome(const std::string& replayText);

// Every recorded game of `dir`, played again and compared with its state,
// in name order.
std::vector<Check> CheckAll(const std::string& dir);

// Writes each replay's state beside it (for a new recorded game); false and
// `error` when a file could not be read or written.
bool WriteStates(const std::string& dir, std::string* error);

}  // namespace recorded
