// Crash reports of our own: handlers for the fatal signals that write a short
// report (the signal, a note, a backtrace) to a file and then let the signal
// end the process as it would have.
//
// Everything the handler does is async-signal-safe: the path and the note
// sit in static buffers filled beforehand, the numbers are formatted by hand,
// and the backtrace's library is loaded when the handlers are installed, so
// a report never allocates.
#pragma once

#include <string>

namespace platform::posix {

// Installs the handlers (once per process) and points the reports at `path`.
// False with a reason when the path is too long or a handler cannot be set.
bool ArmCrashHandler(const std::string& path, std::string* error);
// Reports are written only while enabled (arming enables them).
void EnableCrashHandler(bool enabled);
// The note of the next report; cut to the buffer's size.
void SetCrashNote(const std::string& note);

}  // namespace platform::posix
