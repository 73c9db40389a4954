// Files, folders, the wall clock and the locale: the POSIX pieces both
// backends share.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/common/PosixFiles.h"
#include "platform/common/PosixSystem.h"
#include "tests/platform/PlatformTestUtil.h"

using namespace platform_test;

namespace {

// Sorted because a directory iterator promises no order. The names are those directly in the
// folder; it does not go into subfolders.
std::vector<std::string> Listing(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// The ways a whole file is put in place: flushed to the disk first, not
// flushed (state cheap to lose), and flushed behind by a child process (the
// last saves of a closing app).
using Writer = bool (*)(const std::string&, const std::string&, std::string*);
// The replacing and the failing test below both run through this table, so all three writers have
// to keep the same promises. A new writer with this signature is covered by adding a row.
const struct {
  const char* name;
  Writer write;
} kWriters[] = {
    {"flushed", platform::posix::WriteFileAtomic},
    {"not flushed", platform::posix::ReplaceFile},
    {"flushed behind", platform::posix::WriteFileFlushBehind},
};

TEST(AtomicWrite, ReplacesTheContentAndLeavesNoTemporaryFile) {
  for (const auto& w : kWriters) {
    SCOPED_TRACE(w.name);
    TempDir dir;
    const std::string file = dir / "prefs.json";
    std::string error;
    ASSERT_TRUE(w.write(file, "first", &error)) << error;
    ASSERT_TRUE(w.write(file, "second, longer than the first", &error)) << error;
    // Shorter than what it replaces: a writer that wrote over the old file in place without
    // cutting it would leave the tail of the second text behind.
    ASSERT_TRUE(w.write(file, "3", &error)) << error;
    EXPECT_EQ(ReadAll(file), "3");
    EXPECT_EQ(Listing(dir.Path()), std::vector<std::string>{"prefs.json"});
    // Empty content is a valid file, not a failure.
    ASSERT_TRUE(w.write(file, "", &error)) << error;
    EXPECT_TRUE(fs::exists(file));
    EXPECT_EQ(fs::file_size(file), 0u);
  }
}

TEST(AtomicWrite, AFailedWriteKeepsTheOldFileAndCleansUp) {
  // A way for a write to fail. Setup runs in a new folder for every pair of writer and case.
  struct Case {
    const char* name;
    // Prepares the folder and returns the path to write to.
    std::function<std::string(const TempDir&)> setup;
    bool needsNonRoot;
  };
  const Case cases[] = {
      {"path in a missing folder", [](const TempDir& d) { return d / "missing/sub/prefs.json"; }, false},
      {"parent is a file",
       [](const TempDir& d) {
         WriteAll(d / "plain", "x");
         return d / "plain/prefs.json";
       },
       false},
      // The temporary file is written, the rename fails: it must go.
      {"target is a folder",
       [](const TempDir& d) {
         // The folder is given something inside, so that no rename can put a file in its place.
         fs::create_directories(d / "prefs.json/inside");
         return d / "prefs.json";
       },
       false},
      // A rename would put a file in the place of the pipe (as root, of a
      // device such as /dev/full too).
      {"target is a named pipe",
       [](const TempDir& d) {
         EXPECT_EQ(mkfifo((d / "prefs.json").c_str(), 0644), 0);
         return d / "prefs.json";
       },
       false},
      {"folder not writable",
       [](const TempDir& d) {
         fs::create_directories(d / "locked");
         WriteAll(d / "locked/prefs.json", "old content");
         // Read and enter but no write: the old file can still be read for the comparison, while
         // no new name can be made beside it.
         fs::permissions(d / "locked", fs::perms::owner_read | fs::perms::owner_exec);
         return d / "locked/prefs.json";
       },
       true},
  };
  for (const auto& w : kWriters)
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(w.name) + ", " + c.name);
      if (c.needsNonRoot && geteuid() == 0) continue;  // root writes anywhere
      TempDir dir;
      const std::string target = c.setup(dir);
      // Only a regular file is read. Reading the named pipe would wait for a writer that never
      // comes.
      const bool hadFile = fs::is_regular_file(target);
      const std::string before = hadFile ? ReadAll(target) : "";
      // A missing target has a type of its own, not_found, so the later comparison also shows that
      // a failed write created nothing.
      const fs::file_type kind = fs::status(target).type();
      const auto listingBefore = Listing(dir.Path());

      std::string error;
      EXPECT_FALSE(w.write(target, "new content", &error));
      EXPECT_FALSE(error.empty());
      if (hadFile) {
        EXPECT_EQ(ReadAll(target), before);
      }
      EXPECT_EQ(fs::status(target).type(), kind);
      EXPECT_EQ(Listing(dir.Path()), listingBefore);
      const fs::path parent = fs::path(target).parent_path();
      // The parent may be missing or be a plain file, and listing either would throw. The listing
      // above covers only the top folder, so a temporary file left in a subfolder is caught here.
      if (fs::is_directory(parent)) {
        for (const auto& name : Listing(parent)) EXPECT_EQ(name.find(".tmp-"), std::string::npos) << name;
      }
    }
}

TEST(AtomicWrite, AppendAddsToTheEndAndCreatesTheFile) {
  TempDir dir;
  const std::string log = dir / "cindral.log";
  EXPECT_TRUE(platform::posix::AppendToFile(log, "one\n"));
  EXPECT_TRUE(platform::posix::AppendToFile(log, "two\n"));
  EXPECT_EQ(ReadAll(log), "one\ntwo\n");
  // Appending creates the file but not the folders above it.
  EXPECT_FALSE(platform::posix::AppendToFile(dir / "missing/cindral.log", "x"));
  // A folder is not a file to read.
  EXPECT_FALSE(platform::posix::ReadWholeFile(dir.Path().string()).has_value());
}

TEST(AtomicWrite, LeftoversOfKilledWritersAreRemovedAndLiveOnesKept) {
  TempDir dir;
  const std::string file = dir / "prefs.json";
  // A process that has ended: its pid is free now.
  const pid_t gone = fork();
  ASSERT_GE(gone, 0);
  // _exit and not exit or return, so that the child neither runs the parent's exit handlers nor
  // removes its folder.
  if (gone == 0) _exit(0);
  // The child has to be reaped: until then it stays a zombie whose pid still counts as taken, and
  // its file would look like that of a living writer.
  waitpid(gone, nullptr, 0);
  const std::string self = std::to_string(getpid());
  const std::string parent = std::to_string(getppid());  // alive while this test runs
  const std::string dead = std::to_string(gone);
  for (const std::string& name : std::vector<std::string>{
           "prefs.json", "prefs.json.tmp-" + dead, "prefs.json.tmp-" + self, "prefs.json.tmp-" + parent,
           "prefs.json.tmp-x1", "other.json.tmp-" + dead, "prefs.json.damaged-5"})
    WriteAll(dir / name, "x");
  // One file fits every condition: it belongs to prefs.json, ends in a pid, and that process is
  // gone. The files of this process and its parent, the one ending in x1 and the one of other.json
  // have to stay.
  EXPECT_EQ(platform::posix::RemoveStaleTemporaries(file), 1);
  std::vector<std::string> kept{"other.json.tmp-" + dead, "prefs.json",
                                "prefs.json.damaged-5",   "prefs.json.tmp-" + parent,
                                "prefs.json.tmp-" + self, "prefs.json.tmp-x1"};
  // Where the names with pids fall depends on the digits of this run, so the list is sorted the
  // way Listing sorts.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Listing(dir.Path()), kept);
  EXPECT_EQ(platform::posix::RemoveStaleTemporaries(dir / "missing/prefs.json"), 0);
}

TEST(Folders, DataFolderComesFromTheOptionThenXdgThenHome) {
  TempDir dir;
  const std::string home = dir / "home";
  const std::string xdg = dir / "xdg";
  struct Case {
    const char* option;
    const char* xdgDataHome;
    std::string expected;
  };
  // Kept in a variable of its own because the table holds bare pointers into its text.
  const std::string chosen = dir / "chosen/deeper";
  const Case cases[] = {
      {chosen.c_str(), xdg.c_str(), chosen},
      {"", xdg.c_str(), xdg + "/cindral"},
      {"", nullptr, home + "/.local/share/cindral"},
      {"", "", home + "/.local/share/cindral"},
      {"", "relative/data", home + "/.local/share/cindral"},  // XDG allows only absolute paths
  };
  // HOME stays fixed for all cases while XDG_DATA_HOME changes in each round; a null there stands
  // for the variable not being set.
  ScopedEnv homeEnv("HOME", home.c_str());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    ScopedEnv xdgEnv("XDG_DATA_HOME", c.xdgDataHome);
    platform::PlatformOptions o;
    o.dataDir = c.option;
    std::string error;
    auto p = platform::CreateHeadlessPlatform(o, &error);
    ASSERT_TRUE(p) << error;
    EXPECT_EQ(p->DataDir(), c.expected);
    EXPECT_TRUE(fs::is_directory(c.expected)) << "the data folder is created with its parents";
  }
}

TEST(Folders, AStartWithAnUnusableDataFolderFailsWithAReason) {
  TempDir dir;
  WriteAll(dir / "file", "x");
  platform::PlatformOptions o;
  // Nobody can make a folder below a plain file, not even root, so the failure does not depend on
  // who runs the test.
  o.dataDir = dir / "file/data";
  std::string error;
  EXPECT_FALSE(platform::CreateHeadlessPlatform(o, &error));
  EXPECT_NE(error.find("data folder"), std::string::npos) << error;
}

TEST(Folders, AssetFolderComesFromTheOptionThenTheEnvironmentThenTheBuild) {
  {
    ScopedEnv env("CINDRAL_ASSETS", "/from/env");
    // The option is returned as given, although no such folder exists.
    EXPECT_EQ(platform::posix::ResolveAssetDir("/from/option"), "/from/option");
    EXPECT_EQ(platform::posix::ResolveAssetDir(""), "/from/env");
  }
  ScopedEnv env("CINDRAL_ASSETS", nullptr);
  const std::string built = platform::posix::ResolveAssetDir("");
  EXPECT_TRUE(fs::is_directory(fs::path(built) / "sprites")) << built;
}

TEST(Clock, TicksCountFromYearOne) {
  struct Case {
    int y, mo, d, h, mi, s;
    // Steps of 100 nanoseconds, ten million to the second.
    int64_t ticks;
  };
  // Values as .NET's DateTime(...).Ticks gives them.
  const Case cases[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1, 1, 2, 0, 0, 1, 864'000'000'000 + 10'000'000},
      {1970, 1, 1, 0, 0, 0, 621'355'968'000'000'000},
      {2000, 2, 29, 12, 30, 0, 630'874'242'000'000'000},
      {2026, 1, 1, 0, 0, 0, 639'028'224'000'000'000},
  };
  // The second row is one day and one second after the start: 86400 * 10'000'000 is
  // 864'000'000'000, and one second adds 10'000'000 more.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.y) + "-" + std::to_string(c.mo) + "-" + std::to_string(c.d));
    EXPECT_EQ(platform::posix::TicksFromCivil(c.y, c.mo, c.d, c.h, c.mi, c.s), c.ticks);
  }
}

TEST(Clock, LocalNowIsTheUtcClockShiftedByTheZone) {
  ScopedEnv tz("TZ", "UTC-3");  // POSIX signs: three hours east of Greenwich
  // Changing the variable alone need not reach the C library's zone data; tzset reads it anew.
  tzset();
  const int64_t unixNow = static_cast<int64_t>(time(nullptr));
  const int64_t ticks = platform::posix::LocalNowTicks();
  const int64_t expected = 621'355'968'000'000'000 + (unixNow + 3 * 3600) * 10'000'000;
  // Two seconds of room, because the two clocks are read one after the other and time() drops the
  // fraction of its second.
  EXPECT_NEAR(static_cast<double>(ticks - expected), 0.0, 2 * 10'000'000.0);
  // The UTC clock ignores the zone.
  const int64_t utc = platform::posix::UtcNowTicks();
  EXPECT_NEAR(static_cast<double>(utc - (expected - 3 * 3600 * 10'000'000LL)), 0.0, 2 * 10'000'000.0);
  tzset();
}

TEST(Locale, LanguageComesFromTheLocaleVariables) {
  struct Case {
    const char *lcAll, *lcMessages, *lang;
    const char* expected;
  };
  const Case cases[] = {
      {nullptr, nullptr, "fr_FR.UTF-8", "fr_FR"},
      {nullptr, nullptr, "de_DE@euro", "de_DE"},
      {nullptr, nullptr, "sr_RS.UTF-8@latin", "sr_RS"},
      {"pt_BR.UTF-8", nullptr, "en_US.UTF-8", "pt_BR"},
      {"", "ja_JP.UTF-8", "en_US.UTF-8", "ja_JP"},
      {"", "", "en_GB", "en_GB"},
      {nullptr, nullptr, "C", ""},
      {nullptr, nullptr, "C.UTF-8", ""},
      {"POSIX", nullptr, "fr_FR.UTF-8", ""},
      {nullptr, nullptr, nullptr, ""},
  };
  // The variables are asked in the order LC_ALL, LC_MESSAGES, LANG, and an empty one counts as not
  // set. The first that is set decides: POSIX in LC_ALL gives no language even though LANG names
  // French. From the name everything after a dot or an at sign is cut, so sr_RS.UTF-8@latin
  // becomes sr_RS.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lang ? c.lang : "(unset)");
    EXPECT_EQ(platform::posix::LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

TEST(OutsideWorld, OnlyWebAndMailAddressesAreHandedOn) {
  struct Case {
    const char* url;
    bool openable;
  };
  const Case cases[] = {
      {"https://cindral.example/privacy", true},
      {"http://example.org", true},
      {"mailto:support@cindral.example", true},
      {"https://", false},
      {"--help", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(platform::posix::IsOpenableUrl(c.url), c.openable) << c.url;

  TempDir dir;
  platform::PlatformOptions o;
  o.dataDir = dir.Path().string();
  std::string error;
  auto p = platform::CreateHeadlessPlatform(o, &error);
  ASSERT_TRUE(p) << error;
  // The platform's own call has to apply the same rule, not just the helper.
  EXPECT_FALSE(p->OpenUrl("-x"));
  EXPECT_TRUE(p->OpenUrl("https://cindral.example"));
  {
    // The platform is already running here, so the variable has to be read on each question and
    // not once at the start. The value 0 below counts as online.
    ScopedEnv off("CINDRAL_OFFLINE", "1");
    EXPECT_FALSE(p->NetworkReachable());
  }
  {
    ScopedEnv on("CINDRAL_OFFLINE", "0");
    EXPECT_TRUE(p->NetworkReachable());
  }
  // Nothing listens on port 1 of this machine.
  const platform::HttpResponse r = p->HttpRequest("GET", "http://127.0.0.1:1/", "", {});
  // Status 0 says that no answer came at all; the reason is then in the error text.
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(r.error.empty());
}

}  // namespace
