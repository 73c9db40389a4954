// The SQLite store under readers that never stop: its write-ahead log,
// which only starts again from its beginning at a moment when no reader
// uses it, stays bounded all the same.
#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "tests/server/ServerFixture.h"

namespace servertest {
namespace {

TEST(SqliteStore, TheLogStaysBoundedWhileReadersNeverStop) {
  TempDir dir;
  const std::string path = dir.Path() + "/leaderboard.db";
  std::string error;
  auto store = leaderboard::OpenSqliteStore(path, &error);
  ASSERT_TRUE(store) << error;
  std::atomic<bool> done{false};
  std::vector<std::thread> readers;
  for (int r = 0; r < 2; ++r)
    readers.emplace_back([&] {
      while (!done) store->Top(kBoard, 10);
    });
  // Single uploads (one commit each) of scattered players: several pages
  // of log each, hundreds of megabytes in all if it were never emptied.
  int64_t largest = 0;
  for (int i = 0; i < 16000; ++i) {
    char id[40];
    std::snprintf(id, sizeof id, "%08x-0000-4000-8000-%012d", static_cast<unsigned>(i * 2654435761u), i);
    ASSERT_EQ(store->Upload(kBoard, id, "P", (i * 7919) % 100000, {}, i, {}).status,
              leaderboard::UploadResult::Status::Stored);
    if (i % 250 == 0) {
      struct stat st{};
      if (::stat((path + "-wal").c_str(), &st) == 0) largest = std::max<int64_t>(largest, st.st_size);
    }
  }
  done = true;
  for (auto& t : readers) t.join();
  EXPECT_LT(largest, 24ll << 20) << "the log grew to " << largest / (1 << 20) << " MiB";
}

}  // namespace
}  // namespace servertest
