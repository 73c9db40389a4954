#include "platform/common/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/common/PosixSystem.h"

#ifndef CINDRAL_ASSET_DIR
#define CINDRAL_ASSET_DIR "assets"
#endif

namespace platform::posix {

namespace {

// An unset variable and an empty one look the same to the callers, which then take their next
// choice.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

std::string HomeDir() {
  std::string home = Env("HOME");
  if (!home.empty()) return home;
  // No HOME (started from a service manager, say): ask the user database.
  std::vector<char> buffer(16384);
  // The strings pw points to live in `buffer`; returning pw_dir as a std::string copies it before
  // the buffer goes.
  passwd pw{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &pw, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return {};
}

// Returns false so that callers can report and leave in one statement; a null `error` drops the
// text.
bool Fail(std::string* error, const std::string& what, int err) {
  if (error) *error = what + ": " + std::strerror(err);
  return false;
}

// Writes all of `data`, going on after short writes and signals.
bool WriteAll(int fd, const std::string& data) {
  const char* p = data.data();
  size_t left = data.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return true;
}

// "a/b.json" gives "a", "/b.json" gives "/", and a bare "b.json" gives ".", so the result can
// always be opened as a folder name.
std::string ParentDir(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

}  // namespace

// Empty when no home folder is found either; MakeDirectories refuses an empty name.
std::string ResolveDataDir(const std::string& option) {
  if (!option.empty()) return option;
  // The XDG rules ignore a relative XDG_DATA_HOME.
  const std::string xdg = Env("XDG_DATA_HOME");
  if (!xdg.empty() && xdg[0] == '/') return xdg + "/cindral";
  const std::string home = HomeDir();
  if (home.empty()) return {};
  return home + "/.local/share/cindral";
}

std::string ResolveAssetDir(const std::string& option) {
  if (!option.empty()) return option;
  const std::string env = Env("CINDRAL_ASSETS");
  if (!env.empty()) return env;
  return CINDRAL_ASSET_DIR;
}

bool MakeDirectories(const std::string& dir, std::string* error) {
  if (dir.empty()) {
    if (error) *error = "no folder given";
    return false;
  }
  // Walk the path and create each missing level.
  for (size_t pos = 1;; ++pos) {
    // Starting at 1 skips a leading slash: "/a/b" yields "/a", then the whole "/a/b" once no slash
    // is left.
    pos = dir.find('/', pos);
    const std::string part = dir.substr(0, pos);
    if (!part.empty() && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
      return Fail(error, "cannot create the folder " + part, errno);
    if (pos == std::string::npos) break;
  }
  // EEXIST above also covers a plain file of that name, so the final path is checked to be a
  // folder.
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return Fail(error, "cannot open the folder " + dir, errno);
  if (!S_ISDIR(st.st_mode)) return Fail(error, dir + " is not a folder", ENOTDIR);
  return true;
}

bool IsReplaceable(const std::string& path, std::string* error) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return true;
  if (error) *error = path + " is not a regular file; it is left as it is";
  return false;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
  // Opened without waiting, so a named pipe in the data folder cannot hold
  // the start up; only a regular file is read.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  std::string out;
  out.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return std::nullopt;
    }
    if (n == 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return out;
}

namespace {

// Writes `data` to `path.tmp-<pid>` and renames it over `path`; with
// `flush` the file reaches the disk before the rename. On failure the
// temporary file is removed and `path` is untouched.
bool WriteAndRename(const std::string& path, const std::string& data, bool flush, std::string* error,
                    mode_t mode = 0644) {
  // The rename would put a file in the place of a device, a pipe or a
  // socket (as root, /dev/full or /dev/null): only a file is replaced.
  if (!IsReplaceable(path, error)) return false;
  const std::string tmp = path + ".tmp-" + std::to_string(::getpid());
  // A leftover of a killed write may carry other permissions: it goes first.
  if (mode != 0644) ::unlink(tmp.c_str());
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC, mode);
  if (fd < 0) return Fail(error, "cannot create " + tmp, errno);
  if (mode != 0644 && ::fchmod(fd, mode) != 0) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(error, "cannot restrict " + tmp, err);
  }

  auto abandon = [&](const std::string& what, bool closeFd) {
    const int err = errno;
    if (closeFd) ::close(fd);
    ::unlink(tmp.c_str());
    return Fail(error, what, err);
  };
  if (!WriteAll(fd, data)) return abandon("cannot write " + tmp, true);
  if (flush && ::fsync(fd) != 0) return abandon("cannot flush " + tmp + " to the disk", true);
  if (::close(fd) != 0) return abandon("cannot close " + tmp, false);
  if (::rename(tmp.c_str(), path.c_str()) != 0) return abandon("cannot rename " + tmp + " to " + path, false);
  return true;
}

// Flushes a file or folder to the disk, quietly: some file systems refuse
// to flush a folder. Only open, fsync and close, so a forked child may call it.
void FlushToDisk(const char* path, int flags) {
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | flags);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error) {
  if (!WriteAndRename(path, data, true, error)) return false;
  // Make the rename itself durable. The new content is in place whatever
  // happens here, so a folder that cannot be flushed does not turn the write
  // into a failure.
  FlushToDisk(ParentDir(path).c_str(), O_DIRECTORY);
  return true;
}

bool WritePrivateFile(const std::string& path, const std::string& data, std::string* error) {
  if (!WriteAndRename(path, data, true, error, 0600)) return false;
  FlushToDisk(ParentDir(path).c_str(), O_DIRECTORY);
  return true;
}

int RemoveStaleTemporaries(const std::string& path) {
  const std::string dir = ParentDir(path);
  const size_t slash = path.find_last_of('/');
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp-";
  DIR* d = ::opendir(dir.c_str());
  if (!d) return 0;
  // Names are collected first and deleted after closedir, so the folder does not change while it
  // is being read.
  std::vector<std::string> stale;
  while (const dirent* e = ::readdir(d)) {
    const std::string name = e->d_name;
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    // Nine digits at most keep the number within stol and a 32-bit pid_t; a name such as
    // "prefs.json.tmp-12a" is left alone.
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    const pid_t pid = static_cast<pid_t>(std::stol(digits));
    // Signal 0 below sends nothing and only tests whether the process exists. Id 0 is kept from
    // kill, where it would mean the caller's own process group.
    if (pid == ::getpid()) continue;
    // A process that still runs may be writing it right now (EPERM: it runs
    // under another user).
    if (pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM)) continue;
    stale.push_back(dir + "/" + name);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& file : stale) removed += ::unlink(file.c_str()) == 0 ? 1 : 0;
  return removed;
}

bool ReplaceFile(const std::string& path, const std::string& data, std::string* error) {
  return WriteAndRename(path, data, false, error);
}

bool WriteFileFlushBehind(const std::string& path, const std::string& data, std::string* error) {
  if (!ReplaceFile(path, data, error)) return false;
  const std::string dir = ParentDir(path);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The child of a process with threads: only calls that are safe there.
    FlushToDisk(path.c_str(), 0);
    FlushToDisk(dir.c_str(), O_DIRECTORY);
    ::_exit(0);
  }
  if (pid > 0) {
    KeepChild(pid);
    return true;
  }
  // No child to be had: flush here.
  FlushToDisk(path.c_str(), 0);
  return true;
}

bool AppendToFile(const std::string& path, const std::string& data) {
  // Without waiting for a reader of a named pipe; only a file is added to.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return false;
  }
  const bool ok = WriteAll(fd, data);
  return ::close(fd) == 0 && ok;
}

// An existing file at `to` is replaced; a move to another file system fails.
bool RenamePath(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

// Folders count as well; a symbolic link counts only if its target exists.
bool PathExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool RemovePath(const std::string& path) {
  return ::unlink(path.c_str()) == 0;
}

}  // namespace platform::posix
