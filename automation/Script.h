// Automation scripts: one command a line, for tests, replays and balancing
// runs. See docs/automation.md for the language.
#pragma once

#include <cstdint>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace automation {

struct SetupLine {
  enum class Kind { PrefInt, PrefFloat, PrefString, Entry, Games } kind;
  std::string key;  // preference key or entry type
  int intValue = 0;
  float floatValue = 0;
  std::string text;
  int line = 0;
};

// The wall clock of the run: where it starts (UTC ticks since 0001-01-01)
// and how far local time is ahead of UTC.
struct ClockLine {
  int64_t utcTicks = 0;
  int utcOffsetSeconds = 0;
  int line = 0;
};

struct TimedLine {
  enum class Kind {
    PointerDown, PointerMove, PointerUp,  // canvas point x, y
    CellDown, CellMove, CellUp,           // board cell column, row
    Tap, KeyBack, KeyErase, KeySubmit, Type, Background, Foreground, Dump, Screenshot,
    KeyHold, KeyRelease,  // a key of the keyboard (none of the three above) goes down / up
    ClockForward,  // the wall clock moves `seconds` on
    Key,           // a key of the keyboard pressed: `text` names it, `shift` and `ctrl` held
    Pad            // a game controller's button or direction, `text` names it
  } kind;
  double at = 0;
  float x = 0, y = 0;
  int column = 0, row = 0;
  std::string text;  // object name or file
  int line = 0;
  int64_t seconds = 0;
  bool shift = false, ctrl = false;
};

// The keys a script line `key NAME` presses besides back, backspace and
// enter, and the game controller's names for `pad NAME`.
const std::vector<std::string>& ScriptKeys();
const std::vector<std::string>& ScriptPadButtons();

struct Script {
  std::optional<ClockLine> clock;
  // `loading skip`: the app opens on the home menu instead of the loading
  // screen.
  bool skipLoading = false;
  std::vector<SetupLine> setup;
  std::vector<TimedLine> timed;  // in file order; run in time order, ties in file order
};

struct ParseError {
  int line = 0;
  std::string message;
  std::string ToString() const;
};

// The most a script file may hold: a line takes a few dozen bytes, so this
// leaves room for hours of input.
inline constexpr size_t kMaxScriptBytes = 4u << 20;
// The most made-up finished games a `games N` line adds.
inline constexpr int kMaxMadeUpGames = 10000;

// Reads the script file at `path` into `text`. A folder, a file that cannot be
// read, a pipe that nothing writes to or one of more than kMaxScriptBytes (a
// device such as /dev/zero included) is refused: returns false with what is
// wrong in `error`. Opening it never waits for a writer.
bool ReadScriptFile(const std::string& path, std::string& text, std::string& error);

// Parses a whole script. On the first bad line, returns nullopt and fills
// `error` with its line number and what is wrong.
std::optional<Script> ParseScript(const std::string& text, ParseError* error);

// Parses one line given on its own (the web page's automation): a setup
// line, or a timed line with or without its "at T" ("tap PlayButton" is
// "at 0 tap PlayButton"). More than one line is refused.
std::optional<Script> ParseLine(const std::string& line, ParseError* error);

}  // namespace automation
