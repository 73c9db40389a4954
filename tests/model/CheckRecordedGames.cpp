// cindral-replay-check [--write] DIR: plays every recorded game of DIR
// (NAME.replay) again and compares its verdict and final state with
// NAME.state; fails when one differs. --write makes the state files, for a
// recorded game added to the set.
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/model/RecordedGames.h"

int main(int argc, char** argv) {
  bool write = false;
  std::string dir;
  for (int i = 1; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--write")
      write = true;
    else
      dir = argv[i];
  }
  if (dir.empty()) {
    std::fprintf(stderr, "usage: cindral-replay-check [--write] DIR\n");
    return 2;
  }
  if (write) {
    std::string error;
    if (!recorded::WriteStates(dir, &error)) {
      std::fprintf(stderr, "cindral-replay-check: %s\n", error.c_str());
      return 1;
    }
  }
  int differ = 0, total = 0;
  for (const recorded::Check& c : recorded::CheckAll(dir)) {
    ++total;
    if (!c.same) ++differ;
    std::printf("%s: %s\n", c.name.c_str(), c.same ? "the same" : c.detail.c_str());
  }
  if (total == 0) {
    std::fprintf(stderr, "cindral-replay-check: no recorded games in %s\n", dir.c_str());
    return 1;
  }
  std::printf("%d recorded games, %d differ\n", total, differ);
  return differ == 0 ? 0 : 1;
}
