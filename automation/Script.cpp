/*
 * Loads automation scripts and turns their text into a Script: setup lines, an optional clock, the
 * loading flag and timed lines sorted by time. ReadScriptFile fetches the bytes within a size
 * limit and doesn't look at their meaning. ParseScript then goes line by line and gives up at the
 * first wrong one, reporting its number and a message. ParseLine completes a single command and
 * sends it through ParseScript, so both ways in obey the same grammar. The small helpers split
 * words and read numbers strictly: a word with anything left over after the number is refused.
 */
#include "automation/Script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/WallClock.h"

namespace automation {
namespace {

// Counting "\r" as white space makes files with Windows line ends read like the others. "\n" is
// not in the set; ParseScript's lines have already lost theirs to getline.
std::string Trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  // The early return guarantees a character to find here. For "  at 1 " b is 2 and e is 5, so four
  // characters, "at 1", are kept.
  const auto e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// A "#" at the start of a line or after white space begins a comment.
std::string StripComment(const std::string& s) {
  // "Tile#3" stays whole because no white space comes before the "#", while "Tile #3" is cut to
  // "Tile " with its space; the caller trims that.
  for (size_t i = 0; i < s.size(); ++i)
    if (s[i] == '#' && (i == 0 || s[i - 1] == ' ' || s[i - 1] == '\t')) return s.substr(0, i);
  return s;
}

std::vector<std::string> Words(const std::string& s) {
  std::istringstream in(s);
  std::vector<std::string> w;
  for (std::string t; in >> t;) w.push_back(t);
  return w;
}

bool ParseInt(const std::string& s, int& out) {
  if (s.empty()) return false;
  // strtol sets errno on overflow but never clears it, so an older error would otherwise look like
  // a failure of this number.
  errno = 0;
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  // A character left at `end` refuses "12x" as well as "abc", where nothing was read at all. The
  // range test matters where long has 64 bits. `out` is written only on success.
  if (errno || *end || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

bool ParseFloat(const std::string& s, double& out) {
  if (s.empty()) return false;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  // strtod also accepts "inf" and "nan"; isfinite turns them away, so times and coordinates are
  // real numbers.
  if (errno || *end || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// The text after the first `n` words of a line (one separating space is
// dropped; the rest is kept as it is).
std::string RestAfterWords(const std::string& line, int n) {
  size_t i = 0;
  for (int w = 0; w < n; ++w) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
  }
  // Only one separator goes: for "entry name  x" and n = 2 the rest is " x", with the second space
  // kept.
  if (i < line.size()) ++i;
  std::string rest = line.substr(std::min(i, line.size()));
  while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n')) rest.pop_back();
  return rest;
}

// "UTC", "UTC+01:00", "UTC-03:30": seconds ahead of UTC.
bool ParseZone(const std::string& s, int& seconds) {
  if (s == "UTC") {
    seconds = 0;
    return true;
  }
  // The fixed length of 9 makes the indexes below valid: sign at 3, hours at 4 and 5, colon at 6,
  // minutes at 7 and 8.
  if (s.size() != 9 || s.compare(0, 3, "UTC") != 0 || (s[3] != '+' && s[3] != '-') || s[6] != ':') return false;
  for (size_t i : {4u, 5u, 7u, 8u})
    if (s[i] < '0' || s[i] > '9') return false;
  const int hours = (s[4] - '0') * 10 + (s[5] - '0');
  const int minutes = (s[7] - '0') * 10 + (s[8] - '0');
  if (hours > 14 || minutes > 59) return false;
  // The sign covers hours and minutes together: "UTC-03:30" gives -(3 * 3600 + 30 * 60) = -12600.
  seconds = (s[3] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  return true;
}

}  // namespace

// ParseScript checks key names against this list and prints it in its error message. It cuts
// "shift+" and "ctrl+" off by itself, so a new combination with one of them needs only an entry
// here. The list is built on first use and the reference stays valid afterwards.
const std::vector<std::string>& ScriptKeys() {
  static const std::vector<std::string> keys = {"left", "right", "up",  "down", "space", "tab", "shift+tab",
                                                "escape", "h",   "m",   "u",    "ctrl+z", "q",   "w",
                                                "e",    "a",     "s",   "d"};
  return keys;
}

const std::vector<std::string>& ScriptPadButtons() {
  static const std::vector<std::string> buttons = {"up", "down", "left", "right", "upleft", "upright", "downleft",
                                                   "downright", "a", "b", "x", "y", "lb", "rb", "start"};
  return buttons;
}

bool ReadScriptFile(const std::string& path, std::string& text, std::string& error) {
  text.clear();
  // Opened without waiting: a named pipe nobody writes to would otherwise
  // hold the start for ever.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    error = errno == EISDIR ? "is a folder, not a script" : "cannot be read";
    return false;
  }
  // Closes the descriptor on every return below. It is set up only after open succeeded, so a
  // negative descriptor is never closed.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = "cannot be read";
    return false;
  }
  // A folder can be opened for reading, so it is the file type that gives it away here.
  if (S_ISDIR(st.st_mode)) {
    error = "is a folder, not a script";
    return false;
  }
  char piece[1 << 16];
  if (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)) {
    // A pipe (a script piped in through /dev/stdin, say) is read to its end
    // while something writes to it; one without a writer is refused.
    const ssize_t n = ::read(fd, piece, sizeof piece);
    // On a non-blocking pipe a read of 0 means no writer and no data left, while a writer that has
    // sent nothing yet gives EAGAIN. That difference tells the two apart.
    if (n == 0) {
      error = "is a pipe that nothing writes to";
      return false;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
      error = "cannot be read";
      return false;
    }
    // The probe has taken these bytes out of the pipe, so they must be kept as the start of the
    // script.
    if (n > 0) text.append(piece, static_cast<size_t>(n));
  }
  // Back to waiting reads: with O_NONBLOCK still set, a slow writer would give EAGAIN in the loop
  // below, which counts as a failure.
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    error = "cannot be read";
    return false;
  }
  // Read in pieces and stop at the limit: a device never ends.
  for (;;) {
    const ssize_t n = ::read(fd, piece, sizeof piece);
    if (n < 0) {
      // A signal broke off the read before any data came; the read is simply made again.
      if (errno == EINTR) continue;
      text.clear();
      error = "cannot be read";
      return false;
    }
    if (n == 0) break;
    text.append(piece, static_cast<size_t>(n));
    // Tested after the append, so the text outgrows the limit by at most one 64 KiB piece before
    // it is dropped. A script of exactly kMaxScriptBytes passes.
    if (text.size() > kMaxScriptBytes) {
      text.clear();
      error = "is over 4 MiB; a script holds at most 4 MiB";
      return false;
    }
  }
  return true;
}

std::string ParseError::ToString() const { return "line " + std::to_string(line) + ": " + message; }

// Lines that carry free text are handled first, from the uncut line; the rest lose their comment
// and are split into words. A failure returns no script at all, not the lines read so far. `error`
// may be null.
std::optional<Script> ParseScript(const std::string& text, ParseError* error) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int lineNo = 0;
  // Captures lineNo by reference, so the message carries the line being read when it is called.
  auto fail = [&](const std::string& msg) {
    if (error) *error = {lineNo, msg};
    return std::nullopt;
  };
  while (std::getline(in, raw)) {
    ++lineNo;
    // Both ends are trimmed before a value is taken from the rest of the line, so such a value
    // keeps its inner spaces but loses trailing ones.
    const std::string leading = Trim(raw);
    const auto words0 = Words(leading);
    if (words0.empty() || leading[0] == '#') continue;
    const std::string& head = words0[0];

    // Lines whose value is the rest of the line keep "#" as text.
    if (head == "pref" && words0.size() >= 2 && words0[1] == "string") {
      if (words0.size() < 3) return fail("pref string needs a key and a value");
      script.setup.push_back({SetupLine::Kind::PrefString, words0[2], 0, 0, RestAfterWords(leading, 3), lineNo});
      continue;
    }
    if (head == "entry") {
      if (words0.size() < 2) return fail("entry needs a type and a value");
      script.setup.push_back({SetupLine::Kind::Entry, words0[1], 0, 0, RestAfterWords(leading, 2), lineNo});
      continue;
    }

    // Typed text is the rest of the line as written.
    if (head == "at" && words0.size() >= 3 && words0[2] == "type") {
      double t;
      if (!ParseFloat(words0[1], t) || t < 0) return fail("not a time in seconds: " + words0[1]);
      if (words0.size() < 4) return fail("expected: at T type TEXT");
      script.timed.push_back({TimedLine::Kind::Type, t, 0, 0, 0, 0, RestAfterWords(leading, 3), lineNo});
      continue;
    }

    const auto w = Words(Trim(StripComment(leading)));
    if (w.empty()) continue;
    if (w[0] == "pref") {
      // The string form was taken above, so only int and float are left here, both with exactly
      // one word as value.
      if (w.size() != 4) return fail("expected: pref int|float|string KEY VALUE");
      if (w[1] == "int") {
        int v;
        if (!ParseInt(w[3], v)) return fail("not a 32-bit integer: " + w[3]);
        script.setup.push_back({SetupLine::Kind::PrefInt, w[2], v, 0, {}, lineNo});
      } else if (w[1] == "float") {
        double v;
        if (!ParseFloat(w[3], v)) return fail("not a number: " + w[3]);
        script.setup.push_back({SetupLine::Kind::PrefFloat, w[2], 0, static_cast<float>(v), {}, lineNo});
      } else {
        return fail("unknown preference type '" + w[1] + "' (int, float or string)");
      }
      continue;
    }
    if (w[0] == "clock") {
      if (w.size() != 3 && w.size() != 4) return fail("expected: clock YYYY-MM-DD HH:MM:SS [UTC+HH:MM]");
      // The clock is a single value, unlike the setup lines, which may repeat and keep their
      // written order.
      if (script.clock) return fail("a second clock line (the first is line " + std::to_string(script.clock->line) + ")");
      const auto local = engine::WallClock::ParseCivil(w[1], w[2]);
      if (!local) return fail("not a date and time of day: " + w[1] + " " + w[2]);
      int offset = 0;
      if (w.size() == 4 && !ParseZone(w[3], offset)) return fail("not a zone like UTC+01:00: " + w[3]);
      // The line gives local time, so the zone's offset is taken off to get UTC: 12:00:00 with
      // UTC+01:00 is stored as 11:00:00. The offset itself is kept beside it.
      script.clock = ClockLine{engine::WallClock::TicksFromCivil(*local) - offset * engine::WallClock::kTicksPerSecond,
                               offset, lineNo};
      continue;
    }
    if (w[0] == "games") {
      int n;
      if (w.size() != 2 || !ParseInt(w[1], n) || n < 1 || n > kMaxMadeUpGames)
        return fail("expected: games N (1 to " + std::to_string(kMaxMadeUpGames) + ")");
      script.setup.push_back({SetupLine::Kind::Games, {}, n, 0, {}, lineNo});
      continue;
    }
    if (w[0] == "loading") {
      if (w.size() != 2 || w[1] != "skip") return fail("expected: loading skip");
      // Only a flag: its place in the script doesn't matter and a repeat changes nothing.
      script.skipLoading = true;
      continue;
    }
    if (w[0] != "at") return fail("unknown command '" + w[0] + "'");
    if (w.size() < 3) return fail("expected: at SECONDS COMMAND ...");
    double t;
    if (!ParseFloat(w[1], t) || t < 0) return fail("not a time in seconds: " + w[1]);
    // KeyBack is just a starting value; each command branch below sets its own kind or fails.
    TimedLine tl{TimedLine::Kind::KeyBack, t, 0, 0, 0, 0, {}, lineNo};
    const std::string& cmd = w[2];
    if (cmd == "down" || cmd == "move" || cmd == "up") {
      // The word "cell" adds one to the count: "at 2 down cell 3 4" has six words, "at 2 down 540
      // 960" five.
      const bool cell = w.size() >= 4 && w[3] == "cell";
      if (w.size() != (cell ? 6u : 5u)) return fail("expected: at T " + cmd + " X Y  or  at T " + cmd + " cell C R");
      if (cell) {
        // Any 32-bit numbers pass, as the parser knows no board. Whether the cell exists is found
        // out by Automation::cellLocator, which gives no point for one outside the board.
        if (!ParseInt(w[4], tl.column) || !ParseInt(w[5], tl.row)) return fail("cell needs two whole numbers");
        tl.kind = cmd == "down" ? TimedLine::Kind::CellDown
                                : (cmd == "move" ? TimedLine::Kind::CellMove : TimedLine::Kind::CellUp);
      } else {
        double x, y;
        if (!ParseFloat(w[3], x) || !ParseFloat(w[4], y)) return fail("a point needs two numbers");
        tl.x = static_cast<float>(x);
        tl.y = static_cast<float>(y);
        tl.kind = cmd == "down" ? TimedLine::Kind::PointerDown
                                : (cmd == "move" ? TimedLine::Kind::PointerMove : TimedLine::Kind::PointerUp);
      }
    } else if (cmd == "tap") {
      // The name must be one word, so an object with a space in its name can't be given here. The
      // same goes for the file of a dump or screenshot.
      if (w.size() != 4) return fail("expected: at T tap NAME");
      tl.kind = TimedLine::Kind::Tap;
      tl.text = w[3];
    } else if (cmd == "key") {
      const auto& keys = ScriptKeys();
      // These names have a TimedLine kind of their own, while those of ScriptKeys share Kind::Key
      // and are told apart by `text`.
      static const char* const kOthers[] = {"back", "backspace", "enter", "hold", "release"};
      const bool named = w.size() == 4 && std::find(keys.begin(), keys.end(), w[3]) != keys.end();
      const bool other = w.size() == 4 && std::any_of(std::begin(kOthers), std::end(kOthers),
                                                      [&](const char* k) { return w[3] == k; });
      if (!named && !other) {
        std::string all = "back|backspace|enter|hold|release";
        for (const auto& k : keys) all += "|" + k;
        return fail("expected: at T key " + all);
      }
      if (named) {
        tl.kind = TimedLine::Kind::Key;
        const std::string& name = w[3];
        tl.shift = name.rfind("shift+", 0) == 0;
        tl.ctrl = name.rfind("ctrl+", 0) == 0;
        // The modifier is now in its flag, so only the key remains: "shift+tab" becomes "tab" with
        // shift set, and "left", without a plus, stays whole.
        tl.text = name.substr(name.find('+') == std::string::npos ? 0 : name.find('+') + 1);
      } else {
        // The last arm stands for "backspace", the one name left over. A name added to kOthers
        // needs its own arm, or it would become KeyErase.
        tl.kind = w[3] == "back"      ? TimedLine::Kind::KeyBack
                  : w[3] == "enter"   ? TimedLine::Kind::KeySubmit
                  : w[3] == "hold"    ? TimedLine::Kind::KeyHold
                  : w[3] == "release" ? TimedLine::Kind::KeyRelease
                                      : TimedLine::Kind::KeyErase;
      }
    } else if (cmd == "pad") {
      const auto& buttons = ScriptPadButtons();
      if (w.size() != 4 || std::find(buttons.begin(), buttons.end(), w[3]) == buttons.end()) {
        std::string all;
        for (const auto& b : buttons) all += (all.empty() ? "" : "|") + b;
        return fail("expected: at T pad " + all);
      }
      tl.kind = TimedLine::Kind::Pad;
      tl.text = w[3];
    } else if (cmd == "background" || cmd == "foreground") {
      if (w.size() != 3) return fail("expected: at T " + cmd);
      tl.kind = cmd == "background" ? TimedLine::Kind::Background : TimedLine::Kind::Foreground;
    } else if (cmd == "dump" || cmd == "screenshot") {
      if (w.size() != 4) return fail("expected: at T " + cmd + " FILE");
      tl.kind = cmd == "dump" ? TimedLine::Kind::Dump : TimedLine::Kind::Screenshot;
      tl.text = w[3];
    } else if (cmd == "clock") {
      // at T clock +N days (or hours): whole units forward, up to ten years.
      const bool ok = w.size() == 5 && w[3].size() >= 2 && w[3][0] == '+';
      int n = 0;
      // The character after the plus is tested because strtol takes a sign of its own and would
      // read "++3" as 3 and "+-0" as 0.
      if (!ok || !ParseInt(w[3].substr(1), n) || n < 0 || w[3][1] == '+' || w[3][1] == '-')
        return fail("expected: at T clock +N days  or  at T clock +N hours");
      const std::string& unit = w[4];
      int64_t unitSeconds = 0;
      if (unit == "day" || unit == "days") unitSeconds = 86400;
      if (unit == "hour" || unit == "hours") unitSeconds = 3600;
      if (unitSeconds == 0) return fail("the clock moves by days or hours, not '" + unit + "'");
      // Widened to 64 bits before multiplying, as a large N times 86400 doesn't fit in an int. The
      // limit is 3660 days, so "+3660 days" passes and "+3661 days" fails; in hours it is 87840.
      if (static_cast<int64_t>(n) * unitSeconds > 3660LL * 86400) return fail("the clock moves at most ten years at once");
      tl.kind = TimedLine::Kind::ClockForward;
      tl.seconds = static_cast<int64_t>(n) * unitSeconds;
    } else {
      return fail("unknown timed command '" + cmd + "'");
    }
    script.timed.push_back(tl);
  }
  // Lines may be written in any order of time. The stable sort keeps lines with equal times as
  // written, so a down, move and up at the same second stay in that order.
  std::stable_sort(script.timed.begin(), script.timed.end(),
                   [](const TimedLine& a, const TimedLine& b) { return a.at < b.at; });
  return script;
}

// Accepts a timed command without its "at SECONDS": "tap PlayButton" is parsed as "at 0 tap
// PlayButton". Other lines go through as they are, and a blank or comment line gives an empty
// Script, not an error.
std::optional<Script> ParseLine(const std::string& line, ParseError* error) {
  std::string text = line;
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // Line ends at the back are gone by now, so a newline found here lies between two lines, which
  // ParseScript would take as a whole script.
  if (text.find('\n') != std::string::npos) {
    if (error) *error = {1, "one line at a time"};
    return std::nullopt;
  }
  // "clock" is left out because a bare clock line is already the setup command; moving the clock
  // needs the full "at 0 clock +1 days".
  static const char* const kTimed[] = {"down", "move", "up", "tap", "type", "key", "pad", "background", "foreground",
                                       "dump", "screenshot"};
  // The comment is cut only to look at the first word. ParseScript gets the uncut text, so "type a
  // #b" keeps its "#b".
  const auto words = Words(Trim(StripComment(text)));
  if (!words.empty() && std::find(std::begin(kTimed), std::end(kTimed), words[0]) != std::end(kTimed))
    text = "at 0 " + Trim(text);
  return ParseScript(text, error);
}

}  // namespace automation
