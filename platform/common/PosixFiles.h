// Files and folders on a POSIX system, shared by the desktop and headless
// backends. No SDL here: these are plain system calls.
#pragma once

#include <optional>
#include <string>

namespace platform::posix {

// The player's data folder: `option` when set, else $XDG_DATA_HOME/cindral,
// else $HOME/.local/share/cindral. Empty when no home folder can be found.
std::string ResolveDataDir(const std::string& option);
// The game's assets: `option` when set, else $CINDRAL_ASSETS, else the
// folder the build was configured with.
std::string ResolveAssetDir(const std::string& option);

// Creates `dir` and its missing parents.
bool MakeDirectories(const std::string& dir, std::string* error);

// The content of the regular file at `path`; nullopt for anything else (a
// folder, a device, a named pipe: never waits for a writer).
std::optional<std::string> ReadWholeFile(const std::string& path);
// Whether a write may put a new file at `path`: nothing is there, or a
// regular file (a folder fails at the rename). A device, a named pipe or a
// socket is not replaced; `error` says so.
bool IsReplaceable(const std::string& path, std::string* error);
// Writes `path.tmp-<pid>`, flushes it to the disk, renames it over `path` and
// flushes the folder, so a crash leaves the old or the new file, never a torn
// one. On failure the temporary file is removed and `path` is untouched.
bool WriteFileAtomic(const std::string& path, const std::string& data, std::string* error);
// The same for a secret: the file is readable and writable by its owner only.
bool WritePrivateFile(const std::string& path, const std::string& data, std::string* error);
// Removes the `path.tmp-<pid>` files that WriteFileAtomic calls of processes
// no longer running left behind (a kill in the middle of a write); those of
// this process and of live ones stay. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// Writes `path.tmp-<pid>` and renames it over `path` without waiting for the
// disk: other programs see the old or the new file, but a power cut right
// after may lose the new one. For small state that is cheap to lose.
bool ReplaceFile(const std::string& path, const std::string& data, std::string* error);
// Like WriteFileAtomic, but returns once the new file is in place: the flush
// of the file and its folder to the disk goes on in a child process, which
// may outlive us. For an app that is closing and need not wait for a busy
// disk. Linux's usual file systems (ext4, XFS, btrfs) flush a file renamed
// over another before the rename itself, so a crash still leaves the old or
// the new file.
bool WriteFileFlushBehind(const std::string& path, const std::string& data, std::string* error);
// Adds to the end of a regular file, creating it; false for anything else.
bool AppendToFile(const std::string& path, const std::string& data);
bool RenamePath(const std::string& from, const std::string& to);
bool PathExists(const std::string& path);
bool RemovePath(const std::string& path);

}  // namespace platform::posix
