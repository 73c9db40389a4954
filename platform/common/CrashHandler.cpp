#include "platform/common/CrashHandler.h"

#if defined(__EMSCRIPTEN__)

// The page has no signals: a trap in the program reaches the page as an
// error of its own.
namespace platform::posix {
bool ArmCrashHandler(const std::string&, std::string* error) {
  if (error) *error = "not on this platform";
  return false;
}
void EnableCrashHandler(bool) {}
void SetCrashNote(const std::string&) {}
}  // namespace platform::posix

#else

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace platform::posix {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kPathSize = 4096;
constexpr size_t kNoteSize = 1024;
constexpr int kMaxFrames = 64;

// Two copies of each text: the setter fills the one the handler does not
// read, then switches, so a handler never sees half a text.
struct TwoTexts {
  char path[2][kPathSize];
  char note[2][kNoteSize];
  std::atomic<int> pathIndex{0};
  std::atomic<int> noteIndex{0};
};

TwoTexts texts;
std::atomic<bool> enabled{false};
std::atomic<bool> installed{false};
std::mutex setters;  // the setters run on the game's threads, never in the handler
// Room for the handler when the fault was running out of stack.
alignas(16) char altStack[64 * 1024];

void WriteAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
}

void WriteText(int fd, const char* s) { WriteAll(fd, s, std::strlen(s)); }

void WriteNumber(int fd, uint64_t v, unsigned base) {
  char buf[32];
  size_t i = sizeof buf;
  do {
    const unsigned digit = static_cast<unsigned>(v % base);
    buf[--i] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + (digit - 10));
    v /= base;
  } while (v > 0 && i > 0);
  WriteAll(fd, buf + i, sizeof buf - i);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV:
      return "SIGSEGV (invalid memory access)";
    case SIGBUS:
      return "SIGBUS (bus error)";
    case SIGFPE:
      return "SIGFPE (arithmetic fault)";
    case SIGILL:
      return "SIGILL (illegal instruction)";
    case SIGABRT:
      return "SIGABRT (abort)";
    default:
      return "a fatal signal";
  }
}

void OnFatalSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  if (enabled.load()) {
    const char* path = texts.path[texts.pathIndex.load()];
    // Not waiting for a reader: a named pipe in its place must not hold a
    // crashing process.
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd >= 0) {
      WriteText(fd, "Cindral crash report\nsignal: ");
      WriteNumber(fd, static_cast<uint64_t>(sig), 10);
      WriteText(fd, " ");
      WriteText(fd, SignalName(sig));
      if (info && sig != SIGABRT) {
        WriteText(fd, "\naddress: 0x");
        WriteNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
      }
      WriteText(fd, "\n");
      WriteText(fd, texts.note[texts.noteIndex.load()]);
      WriteText(fd, "backtrace:\n");
      void* frames[kMaxFrames];
      const int n = ::backtrace(frames, kMaxFrames);
      ::backtrace_symbols_fd(frames, n, fd);
      ::close(fd);
    }
  }
  errno = savedErrno;
  // The handler was reset on entry (SA_RESETHAND) and the signal is blocked
  // while it runs: raised again, it ends the process as soon as this
  // returns, with the exit status the crash would have had.
  ::raise(sig);
}

template <size_t N>
void Store(char (&pair)[2][N], std::atomic<int>& index, const std::string& text) {
  const int next = 1 - index.load();
  const size_t n = text.size() < N - 1 ? text.size() : N - 1;
  std::memcpy(pair[next], text.data(), n);
  pair[next][n] = 0;
  index.store(next);
}

}  // namespace

bool ArmCrashHandler(const std::string& path, std::string* error) {
  std::lock_guard<std::mutex> lock(setters);
  if (path.empty() || path.size() >= kPathSize) {
    if (error) *error = "the report's path is empty or too long";
    return false;
  }
  Store(texts.path, texts.pathIndex, path);
  if (!installed.load()) {
    // The first backtrace loads the unwinder, which allocates; a crash must
    // not be the first.
    void* warm[2];
    (void)::backtrace(warm, 2);
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof altStack;
    ::sigaltstack(&ss, nullptr);
    for (int sig : kSignals) {
      struct sigaction sa {};
      sa.sa_sigaction = OnFatalSignal;
      sigemptyset(&sa.sa_mask);
      sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
      if (::sigaction(sig, &sa, nullptr) != 0) {
        if (error) *error = std::string("cannot handle ") + SignalName(sig) + ": " + std::strerror(errno);
        return false;
      }
    }
    installed.store(true);
  }
  enabled.store(true);
  return true;
}

void EnableCrashHandler(bool on) { enabled.store(on && installed.load()); }

void SetCrashNote(const std::string& note) {
  std::lock_guard<std::mutex> lock(setters);
  std::string text = note;
  if (!text.empty() && text.back() != '\n') text += '\n';
  Store(texts.note, texts.noteIndex, text);
}

}  // namespace platform::posix

#endif
