// Crash reports: a fatal signal in a child process writes the report (the
// signal, the note, a backtrace) and the child still dies of that signal;
// switched off, it writes nothing. The vibrations of the desktop backends
// are logged and kept.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/common/CrashHandler.h"
#include "tests/platform/PlatformTestUtil.h"

namespace platform_test {
namespace {

// Forks a child that arms the handler, runs `crash` and so dies; returns
// its wait status.
template <class F>
int InChild(const std::string& report, bool enabled, F crash) {
  const pid_t pid = fork();
  if (pid == 0) {
    std::string why;
    if (!platform::posix::ArmCrashHandler(report, &why)) _exit(3);
    platform::posix::SetCrashNote("version: 9.9.9\nuser: Guest_test");
    platform::posix::EnableCrashHandler(enabled);
    crash();
    _exit(4);  // still alive: the handler swallowed the signal
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

int Lines(const std::string& text) {
  int n = 0;
  for (char c : text) n += c == '\n';
  return n;
}

TEST(CrashReport, AFatalSignalLeavesAReportAndStillEndsTheProcess) {
  struct Case {
    int sig;
    const char* name;
    bool address;
  } cases[] = {{SIGSEGV, "signal: 11 SIGSEGV (invalid memory access)\naddress: 0x", true},
               {SIGABRT, "signal: 6 SIGABRT (abort)\n", false},
               {SIGFPE, "signal: 8 SIGFPE (arithmetic fault)\naddress: 0x", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string report = dir / "crash-report.txt";
    const int status = InChild(report, true, [&] { raise(c.sig); });
    ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(WTERMSIG(status), c.sig);
    const std::string text = ReadAll(report);
    EXPECT_EQ(text.rfind(std::string("Cindral crash report\n") + c.name, 0), 0u) << text;
    EXPECT_NE(text.find("\nversion: 9.9.9\nuser: Guest_test\nbacktrace:\n"), std::string::npos) << text;
    // The frames of the handler, the raise and the test at least.
    const size_t trace = text.find("backtrace:\n");
    ASSERT_NE(trace, std::string::npos);
    EXPECT_GE(Lines(text.substr(trace)), 4) << text;
  }
}

TEST(CrashReport, SwitchedOffItWritesNothing) {
  TempDir dir;
  const std::string report = dir / "crash-report.txt";
  const int status = InChild(report, false, [] { raise(SIGSEGV); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(WTERMSIG(status), SIGSEGV);
  EXPECT_FALSE(fs::exists(report));
}

TEST(CrashReport, APathThatDoesNotFitIsRefused) {
  std::string why;
  EXPECT_FALSE(platform::posix::ArmCrashHandler(std::string(5000, 'a'), &why));
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(platform::posix::ArmCrashHandler("", &why));
}

TEST(DesktopVibrator, PulsesAndPatternsAreLoggedAndKept) {
  TempDir dir;
  std::vector<std::string> logged;
  platform::PlatformOptions options;
  options.dataDir = dir.Path().string();
  options.log = [&](int level, const std::string& line) {
    if (level == 0) logged.push_back(line);
  };
  std::string error;
  auto p = platform::CreateHeadlessPlatform(options, &error);
  ASSERT_TRUE(p) << error;
  p->VibrateAt(80, 255);
  p->VibratePattern({0, 45, 40}, {20, 30, 40});
  p->VibratePattern({10, 20}, {});
  const std::vector<std::string> want = {"pulse 80 ms at 255", "pattern 0 45 40 at 20 30 40", "pattern 10 20"};
  EXPECT_EQ(p->PlayedVibrations(), want);
  std::vector<std::string> vibrations;
  for (const std::string& l : logged)
    if (l.rfind("vibration: ", 0) == 0) vibrations.push_back(l.substr(11));
  EXPECT_EQ(vibrations, want);
}

}  // namespace
}  // namespace platform_test
