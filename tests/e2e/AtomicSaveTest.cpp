// A save that is cut short by a kill never leaves an unreadable store.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "engine/PreferenceStore.h"
#include "platform/Platform.h"
#include "tests/e2e/E2eUtil.h"

using namespace e2e;

namespace {

// A forked child saves to the same file in an endless loop until the parent kills it, and the
// parent then parses what is left on disk. The eight rounds share one folder, so a later child
// opens the file that an earlier one left behind.
TEST(AtomicSave, KilledWhileSavingLeavesAReadableStore) {
  TempDir dir;
  const std::string file = dir / "prefs.json";
  std::mt19937 rng(7);
  for (int round = 0; round < 8; ++round) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      platform::PlatformOptions o;
      o.dataDir = dir.Path().string();
      std::string err;
      auto p = platform::CreateHeadlessPlatform(o, &err);
      // _exit skips the destructors, so the child's copy of dir does not delete the shared folder;
      // the parent then sees a normal exit and WIFSIGNALED fails.
      if (!p) _exit(3);
      engine::PreferenceStore store;
      store.Open(p.get(), file);
      for (int i = 0;; ++i) {
        store.SetInt("round", i);
        store.SetString("big", std::string(200000, static_cast<char>('a' + i % 26)));
        store.Save();
      }
    }
    // Waits 20 to 79 ms.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + rng() % 60));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself";
    if (!fs::exists(file)) continue;  // killed before its first save finished
    auto parsed = engine::PreferenceStore::Parse(ReadAll(file));
    ASSERT_TRUE(parsed) << "round " << round << ": the store file is torn";
    EXPECT_EQ(std::get<std::string>(parsed->at("big")).size(), 200000u);
  }
}

}  // namespace
