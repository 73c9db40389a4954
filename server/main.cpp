// cindral-leaderboard: the game's online leaderboard service.
//
//   cindral-leaderboard [options]            serves (docs/leaderboard.md)
//   cindral-leaderboard admin [storage] CMD  the operator's commands
//
// Without --database it keeps everything in DIR/leaderboard.db (SQLite); a
// postgresql:// URL keeps it in PostgreSQL, which several processes can
// share. SIGTERM or SIGINT stops it once the requests in progress have
// their answers.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "server/Admin.h"
#include "server/Log.h"
#include "server/Service.h"
#include "server/Store.h"

namespace {

constexpr const char* kUsage =
    "usage: cindral-leaderboard [--port N] [--bind ADDR] [--data-dir DIR] [--database URL]\n"
    "                           [--player-limit BURST/PER_MINUTE] [--address-limit BURST/PER_MINUTE]\n"
    "                           [--register-limit BURST/PER_MINUTE] [--trust-forwarded-for] [--connections N]\n"
    "                           [--max-clients N] [--clients-per-address N] [--head-timeout SECONDS]\n"
    "                           [--idle-timeout SECONDS] [--workers N] [--io-threads N]\n"
    "                           [--log-file FILE] [--log-rotate SIZE] [--log-keep N] [--log-queue-lines N]\n"
    "                           [--unverified-scores]\n"
    "       cindral-leaderboard admin [--data-dir DIR | --database URL] COMMAND ...\n";

// Settings for both modes, holding the defaults until an option replaces them. An empty database
// means SQLite, and an empty dataDir means OpenStore picks the folder and writes it back here.
struct Args {
  int port = 8787;
  std::string bind = "127.0.0.1";
  std::string dataDir;
  std::string database;
  leaderboard::RateLimits limits;
  leaderboard::HttpServerOptions http;
  int connections = 16;
  leaderboard::LogOptions log;
  bool unverifiedScores = false;
};

// Takes a decimal number only when the whole string was used and it lies within lo to hi. "12x"
// fails because end stops at the x, and a number too large for long fails through errno, which is
// why errno is cleared first. On failure out may already have been overwritten, so callers must
// look at the result.
bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  out = std::strtol(s.c_str(), &end, 10);
  return errno == 0 && *end == 0 && out >= lo && out <= hi;
}

// "30/10" gives burst 30 and perMinute 10. The burst must be at least 1, while the rate may be 0.
// Both halves are parsed before either output is written, so a bad value leaves the defaults as
// they were.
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

// 1048576, 64K, 64M or 1G; 0 turns rotation off.
bool ParseSize(std::string s, int64_t& out) {
  // The suffix becomes a power of two: "64K" loses its K and turns into 64 << 10, which is 65536.
  // Without a suffix the shift stays 0 and the number counts bytes.
  int shift = 0;
  if (!s.empty() && (s.back() == 'K' || s.back() == 'M' || s.back() == 'G')) {
    shift = s.back() == 'K' ? 10 : s.back() == 'M' ? 20 : 30;
    s.pop_back();
  }
  long n = 0;
  if (!ParseInt(s, 0, 1L << 40, n)) return false;
  out = static_cast<int64_t>(n) << shift;
  return true;
}

// An environment variable that is set but empty counts as missing. With neither variable the
// folder is relative to the working directory, so the same command started elsewhere uses another
// database.
std::string DefaultDataDir() {
  if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/cindral-leaderboard";
  if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/cindral-leaderboard";
  return "cindral-leaderboard-data";
}

// Creates every missing folder along the path, outermost first, open to the owner alone. For
// "/a/b" the slash at 0 is skipped, then "/a" is made at index 2 and "/a/b" at the end. Folders
// that exist already keep their permissions.
bool MakeDirectories(const std::string& path) {
  std::string part;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || (path[i] == '/' && i > 0)) {
      part = path.substr(0, i);
      if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
  }
  struct stat st{};
  // EEXIST is also what mkdir reports for a plain file of that name, so the last step confirms
  // that the path really is a folder.
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Searching backwards from position 0 can match only at the start, which makes this a prefix test.
bool IsPostgresUrl(const std::string& url) {
  return url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0;
}

// Opens the storage the arguments name; `where` says which, for the log.
std::unique_ptr<leaderboard::Store> OpenStore(Args& a, std::string& where, std::string& error) {
  if (IsPostgresUrl(a.database)) {
    where = "PostgreSQL";
    return leaderboard::OpenPostgresStore(a.database, a.connections, &error);
  }
  // The choice is stored in the arguments rather than in a local, because ControlPath builds on
  // a.dataDir after this call.
  if (a.dataDir.empty()) a.dataDir = DefaultDataDir();
  if (!MakeDirectories(a.dataDir)) {
    error = "cannot create the data folder " + a.dataDir + ": " + std::strerror(errno);
    return nullptr;
  }
  where = a.dataDir + "/leaderboard.db";
  // Here where is still the bare file path; the label for the log is put in front only after the
  // open.
  auto store = leaderboard::OpenSqliteStore(where, &error);
  where = "SQLite " + where;
  return store;
}

// Valid once OpenStore has settled dataDir. The service binds this socket and the admin command
// connects to it, so both must name the same data folder to meet.
std::string ControlPath(const Args& a) { return a.dataDir + "/control.sock"; }

// Sends the command to the service on `path`; false when none listens.
bool AskService(const std::string& path, const std::vector<std::string>& args, leaderboard::AdminResult& result) {
  sockaddr_un addr{};
  // The path has to fit together with its terminating zero, hence >= and not >. A longer one
  // counts as no service listening.
  if (path.size() >= sizeof addr.sun_path) return false;
  addr.sun_family = AF_UNIX;
  std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return false;
  }
  const std::string body = nlohmann::json{{"args", args}}.dump();
  // The request asks for the connection to be closed because the read loop below ignores any
  // length in the answer and stops at the end of the stream.
  const std::string request = "POST /admin HTTP/1.1\r\nHost: control\r\nConnection: close\r\nContent-Type: "
                              "application/json\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\n\r\n" + body;
  bool ok = ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
  std::string answer;
  char buf[4096];
  for (ssize_t n; ok && (n = ::read(fd, buf, sizeof buf)) > 0;) answer.append(buf, static_cast<size_t>(n));
  ::close(fd);
  const size_t split = answer.find("\r\n\r\n");
  // With exceptions turned off, an empty or broken body gives a discarded value, which the
  // is_object test then rejects.
  const auto doc = nlohmann::json::parse(split == std::string::npos ? "" : answer.substr(split + 4), nullptr, false);
  // A missing exitCode falls back to null, which is no integer, so it is refused like one of the
  // wrong type.
  if (!doc.is_object() || !doc.value("exitCode", nlohmann::json()).is_number_integer()) {
    // Still returns true: something did listen and may have run the command, so the caller must
    // show this result and not the error from opening the database.
    result = {1, "the service's answer does not read\n"};
    return true;
  }
  result = {doc["exitCode"].get<int>(), doc.value("output", std::string())};
  return true;
}

// Runs one operator command, directly on the store when it opens, otherwise through the service's
// control socket. Bad usage exits with 2, a store that can be reached neither way with 1, and
// anything else with the command's own code.
int Admin(int argc, char** argv) {
  Args a;
  // Skips the program name and the word "admin".
  int i = 2;
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--data-dir" && i + 1 < argc) {
      a.dataDir = argv[++i];
    } else if (arg == "--database" && i + 1 < argc) {
      a.database = argv[++i];
      if (!IsPostgresUrl(a.database)) return std::cerr << "--database takes a postgresql:// URL\n", 2;
    } else {
      // The first word that is not a storage option starts the command, so options after it are
      // left for the command itself.
      break;
    }
  }
  std::vector<std::string> command(argv + i, argv + argc);
  // Checked before the store is opened, so a mistyped command neither creates a database nor
  // contacts the service.
  if (auto why = leaderboard::AdminUsageError(command))
    return std::cerr << *why << "\n" << kUsage << leaderboard::kAdminUsage, 2;
  leaderboard::AdminResult result;
  std::string where, error;
  auto store = OpenStore(a, where, error);
  if (!store) {
    // An SQLite database in use: the service running on it does the command.
    if (a.database.empty() && AskService(ControlPath(a), command, result)) {
      std::cout << result.output;
      return result.exitCode;
    }
    std::cerr << "cindral-leaderboard: " << error << "\n";
    return 1;
  }
  result = leaderboard::RunAdmin(*store, command);
  (result.exitCode == 0 ? std::cout : std::cerr) << result.output;
  return result.exitCode;
}

}  // namespace

// Reads the options, then sets things up in a fixed order: signal mask, log, store, server,
// sockets, stopper thread. Run holds this thread until the service ends, and the shutdown steps
// follow. Exit code 2 means bad usage, 1 a failed start or run, 0 a normal stop or the help text.
int main(int argc, char** argv) {
  // Writing to a connection the other side has closed then fails with EPIPE instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  // A file that reaches its size limit fails the write (answered with 503)
  // instead of ending the process.
  signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && std::string(argv[1]) == "admin") return Admin(argc, argv);

  Args a;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop does not read
    // it as an option. Returns false when the command line ends here.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    auto number = [&](long lo, long hi, long& out) {
      std::string v;
      return value(v) && ParseInt(v, lo, hi, out);
    };
    std::string v;
    long n = 0;
    if (arg == "--port") {
      // The comma operator prints the message and then yields 2 as the exit code; the option
      // checks below use the same form. Port 0 is accepted, and the address announced later uses
      // the port Bind returns.
      if (!number(0, 65535, n)) return std::cerr << "--port needs 0 to 65535\n" << kUsage, 2;
      a.port = static_cast<int>(n);
    } else if (arg == "--bind") {
      if (!value(a.bind) || a.bind.empty()) return std::cerr << "--bind needs an address\n" << kUsage, 2;
    } else if (arg == "--data-dir") {
      if (!value(a.dataDir) || a.dataDir.empty()) return std::cerr << "--data-dir needs a folder\n" << kUsage, 2;
    } else if (arg == "--database") {
      if (!value(a.database)) return std::cerr << "--database needs a URL\n" << kUsage, 2;
      if (!IsPostgresUrl(a.database)) return std::cerr << "--database takes a postgresql:// URL\n" << kUsage, 2;
    } else if (arg == "--player-limit") {
      if (!value(v) || !ParseLimit(v, a.limits.playerBurst, a.limits.playerPerMinute))
        return std::cerr << "--player-limit needs BURST/PER_MINUTE\n" << kUsage, 2;
    } else if (arg == "--address-limit") {
      if (!value(v) || !ParseLimit(v, a.limits.addressBurst, a.limits.addressPerMinute))
        return std::cerr << "--address-limit needs BURST/PER_MINUTE\n" << kUsage, 2;
    } else if (arg == "--register-limit") {
      if (!value(v) || !ParseLimit(v, a.limits.registerBurst, a.limits.registerPerMinute))
        return std::cerr << "--register-limit needs BURST/PER_MINUTE\n" << kUsage, 2;
    } else if (arg == "--trust-forwarded-for") {
      a.http.trustForwardedFor = true;
    } else if (arg == "--unverified-scores") {
      a.unverifiedScores = true;
    } else if (arg == "--connections") {
      if (!number(1, 256, n)) return std::cerr << "--connections needs 1 to 256\n" << kUsage, 2;
      a.connections = static_cast<int>(n);
    } else if (arg == "--max-clients") {
      if (!number(1, 1000000, n)) return std::cerr << "--max-clients needs 1 to 1000000\n" << kUsage, 2;
      a.http.maxConnections = static_cast<int>(n);
    } else if (arg == "--clients-per-address") {
      if (!number(0, 1000000, n)) return std::cerr << "--clients-per-address needs 0 to 1000000\n" << kUsage, 2;
      a.http.connectionsPerAddress = static_cast<int>(n);
    } else if (arg == "--head-timeout") {
      if (!number(1, 3600, n)) return std::cerr << "--head-timeout needs 1 to 3600 seconds\n" << kUsage, 2;
      // One option sets both the head and the body timeout.
      a.http.headTimeout = a.http.bodyTimeout = std::chrono::seconds(n);
    } else if (arg == "--idle-timeout") {
      if (!number(1, 3600, n)) return std::cerr << "--idle-timeout needs 1 to 3600 seconds\n" << kUsage, 2;
      a.http.idleTimeout = std::chrono::seconds(n);
    } else if (arg == "--workers") {
      if (!number(1, 1024, n)) return std::cerr << "--workers needs 1 to 1024\n" << kUsage, 2;
      a.http.workers = static_cast<int>(n);
    } else if (arg == "--io-threads") {
      if (!number(1, 64, n)) return std::cerr << "--io-threads needs 1 to 64\n" << kUsage, 2;
      a.http.ioThreads = static_cast<int>(n);
    } else if (arg == "--log-file") {
      if (!value(a.log.file) || a.log.file.empty()) return std::cerr << "--log-file needs a file\n" << kUsage, 2;
    } else if (arg == "--log-rotate") {
      if (!value(v) || !ParseSize(v, a.log.rotateBytes))
        return std::cerr << "--log-rotate needs a size: bytes, or with K, M or G\n" << kUsage, 2;
    } else if (arg == "--log-queue-lines") {
      if (!number(1, 10000000, n)) return std::cerr << "--log-queue-lines needs 1 to 10000000\n" << kUsage, 2;
      a.log.queueLines = static_cast<size_t>(n);
    } else if (arg == "--log-keep") {
      if (!number(0, 1000, n)) return std::cerr << "--log-keep needs 0 to 1000\n" << kUsage, 2;
      a.log.keep = static_cast<int>(n);
    } else if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << "unknown option " << arg << "\n" << kUsage;
      return 2;
    }
  }

  // Idle connections cost a descriptor each: as many as the system allows.
  rlimit files{};
  // Raises the soft limit to the hard one, which needs no privileges. A failure is ignored and the
  // service goes on with the limit it has.
  if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
    files.rlim_cur = files.rlim_max;
    setrlimit(RLIMIT_NOFILE, &files);
  }

  // The signals go to one thread that waits for them; every other thread
  // (the request pool included) inherits the blocked mask.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGTERM);
  sigaddset(&stopSignals, SIGINT);
  // Must come before the log, the store and the server are made: a thread started earlier would
  // have the signals unblocked, and one delivered there would end the process without the orderly
  // stop.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  // Declared before the server, whose options keep a reference to it, so the log is destroyed
  // after the server.
  leaderboard::Log log(a.log);
  std::string error, where;
  // Errors go to standard error up to the point where the service listens, so whoever starts it
  // sees them even with a log file.
  if (!log.Open(&error)) {
    std::cerr << "cindral-leaderboard: " << error << "\n";
    return 1;
  }
  auto store = OpenStore(a, where, error);
  if (!store) {
    std::cerr << "cindral-leaderboard: " << error << "\n";
    return 1;
  }

  leaderboard::ServiceOptions options;
  options.limits = a.limits;
  options.http = a.http;
  options.unverifiedScores = a.unverifiedScores;
  options.log = [&log](const std::string& line) { log.Line(line); };
  leaderboard::LeaderboardServer server(*store, options);
  leaderboard::Metrics& metrics = server.GetMetrics();
  log.CountDropsIn(&metrics.logLinesDropped);
  // Binding happens before the stopper thread exists, so a failure here can simply return with no
  // thread to join.
  const int port = server.Bind(a.bind, a.port);
  if (port < 0) {
    std::cerr << "cindral-leaderboard: cannot listen on " << a.bind << ":" << a.port
              << " (another program may be listening there)\n";
    return 1;
  }
  // SQLite mode alone gets the control socket: there the admin command may find the database in
  // use and has to ask this process. With PostgreSQL it opens the shared database itself.
  // OpenStore has filled in dataDir by now.
  if (a.database.empty() && !server.BindControl(ControlPath(a), &error)) {
    std::cerr << "cindral-leaderboard: " << error << "\n";
    return 1;
  }

  // Waits for one stop signal, then tells the server to stop, which lets Run return on the main
  // thread. As ordinary thread code, and not a signal handler, it may log and take locks. It uses
  // locals of main by reference, so it must be joined before they go away.
  std::thread stopper([&server, &stopSignals, &log] {
    int sig = 0;
    // sigwait needs the signals blocked in this thread, which it inherits from the mask set above.
    sigwait(&stopSignals, &sig);
    log.Line(std::string("stopping on ") + (sig == SIGTERM ? "SIGTERM" : "SIGINT"));
    server.Stop();
  });
  const std::string listening =
      "cindral-leaderboard listening on http://" + a.bind + ":" + std::to_string(port) + " (" + where + ")";
  // The first line always goes to standard output, where whoever started
  // the service learns the port; with --log-file the log has it too.
  if (!a.log.file.empty()) {
    std::printf("%s\n", listening.c_str());
    // Standard output is buffered in blocks when it is a pipe or a file, so without the flush a
    // waiting parent process would not see the port.
    std::fflush(stdout);
  }
  log.Line(listening);
  const bool ran = server.Run();
  // The signal is blocked in that thread, so it stays pending until sigwait takes it, even if the
  // thread has not got that far yet. The log then shows a SIGTERM that came from here.
  if (!ran) pthread_kill(stopper.native_handle(), SIGTERM);  // wakes the waiting thread so it can be joined
  stopper.join();
  // Run has returned and the stopper is joined by now, so the database is closed before the log
  // reports the stop.
  store.reset();
  // Lines the log could not take are counted; the count ends the log.
  if (metrics.logLinesDropped > 0)
    log.Line("dropped " + std::to_string(metrics.logLinesDropped.load()) + " log lines the log could not keep up with");
  log.Line("stopped");
  // Waits until here so that the dropped count and the last line are included.
  log.Flush();
  return ran ? 0 : 1;
}
