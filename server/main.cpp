// cindral-leaderboard: the game's online leaderboard service.
//
//   cindral-leaderboard [--port N] [--bind ADDR] [--data-dir DIR] [--database URL]
//
// Without --database it keeps everything in DIR/leaderboard.db (SQLite); a
// postgresql:// URL keeps it in PostgreSQL, which several processes can
// share. SIGTERM or SIGINT stops it once the requests in progress have
// their answers.
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "server/Service.h"
#include "server/Store.h"

namespace {

constexpr const char* kUsage =
    "usage: cindral-leaderboard [--port N] [--bind ADDR] [--data-dir DIR] [--database URL]\n"
    "                           [--player-limit BURST/PER_MINUTE] [--address-limit BURST/PER_MINUTE]\n"
    "                           [--trust-forwarded-for] [--connections N]\n";

struct Args {
  int port = 8787;
  std::string bind = "127.0.0.1";
  std::string dataDir;
  std::string database;
  leaderboard::RateLimits limits;
  bool trustForwardedFor = false;
  int connections = 16;
};

bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == 0 && out >= lo && out <= hi;
}

bool ParseLimit(const std::string& s, double& burst, double& perMinute) {
  const size_t slash = s.find('/');
  long b = 0, m = 0;
  if (slash == std::string::npos || !ParseInt(s.substr(0, slash), 1, 1000000000, b) ||
      !ParseInt(s.substr(slash + 1), 0, 1000000000, m))
    return false;
  burst = static_cast<double>(b);
  perMinute = static_cast<double>(m);
  return true;
}

std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/cindral-leaderboard";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/cindral-leaderboard";
  return "cindral-leaderboard-data";
}

bool MakeDirectories(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      part = path.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st{};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::mutex logMutex;
void LogLine(const std::string& line) {
  std::lock_guard<std::mutex> lock(logMutex);
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    long n = 0;
    if (arg == "--port") {
      if (!value(v) || !ParseInt(v, 0, 65535, n)) return std::cerr << "--port needs 0 to 65535\n" << kUsage, 2;
      a.port = static_cast<int>(n);
    } else if (arg == "--bind") {
      if (!value(a.bind) || a.bind.empty()) return std::cerr << "--bind needs an address\n" << kUsage, 2;
    } else if (arg == "--data-dir") {
      if (!value(a.dataDir) || a.dataDir.empty()) return std::cerr << "--data-dir needs a folder\n" << kUsage, 2;
    } else if (arg == "--database") {
      if (!value(a.database)) return std::cerr << "--database needs a URL\n" << kUsage, 2;
    } else if (arg == "--player-limit") {
      if (!value(v) || !ParseLimit(v, a.limits.playerBurst, a.limits.playerPerMinute))
        return std::cerr << "--player-limit needs BURST/PER_MINUTE\n" << kUsage, 2;
    } else if (arg == "--address-limit") {
      if (!value(v) || !ParseLimit(v, a.limits.addressBurst, a.limits.addressPerMinute))
        return std::cerr << "--address-limit needs BURST/PER_MINUTE\n" << kUsage, 2;
    } else if (arg == "--trust-forwarded-for") {
      a.trustForwardedFor = true;
    } else if (arg == "--connections") {
      if (!value(v) || !ParseInt(v, 1, 256, n)) return std::cerr << "--connections needs 1 to 256\n" << kUsage, 2;
      a.connections = static_cast<int>(n);
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }

  // The signals go to one thread that waits for them; every other thread
  // (the request pool included) inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  std::string error, where;
  std::unique_ptr<leaderboard::Store> store;
  const bool postgres = a.database.rfind("postgresql://", 0) == 0 || a.database.rfind("postgres://", 0) == 0;
  if (!a.database.empty() && !postgres) {
    std::cerr << "cindral-leaderboard: --database takes a postgresql:// URL\n";
    return 2;
  }
  if (postgres) {
    store = leaderboard::OpenPostgresStore(a.database, a.connections, &error);
    where = "PostgreSQL";
  } else {
    if (a.dataDir.empty()) a.dataDir = DefaultDataDir();
    if (!MakeDirectories(a.dataDir)) {
      std::cerr << "cindral-leaderboard: cannot create the data folder " << a.dataDir << ": " << std::strerror(errno)
                << "\n";
      return 1;
    }
    where = a.dataDir + "/leaderboard.db";
    store = leaderboard::OpenSqliteStore(where, &error);
    where = "SQLite " + where;
  }
  if (!store) {
    std::cerr << "cindral-leaderboard: " << error << "\n";
    return 1;
  }

  leaderboard::ServiceOptions options;
  options.limits = a.limits;
  options.trustForwardedFor = a.trustForwardedFor;
  options.log = LogLine;
  leaderboard::LeaderboardServer server(*store, options);
  const int port = server.Bind(a.bind, a.port);
  if (port < 0) {
    std::cerr << "cindral-leaderboard: cannot listen on " << a.bind << ":" << a.port << "\n";
    return 1;
  }

  std::thread stopper([&server, &stopSignals] {
    int sig = 0;
    sigwait(&stopSignals, &sig);
    LogLine(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
    server.Stop();
  });
  LogLine("cindral-leaderboard listening on http://" + a.bind + ":" + std::to_string(port) + " (" + where + ")");
  const bool ran = server.Run();
  if (!ran) {
    // Not stopped by a signal: wake the waiting thread so it can be joined.
    pthread_kill(stopper.native_handle(), SIGTERM);
  }
  stopper.join();
  store.reset();
  LogLine("stopped");
  return ran ? 0 : 1;
}
