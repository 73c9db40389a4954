// The window's size and place kept between runs ("window.json" of the data
// folder). Read without trusting the file: any text gives a place or none,
// never an exception. No SDL here, so a fuzz target reads it alone.
#pragma once

#include <optional>
#include <string>

namespace platform::sdl {

struct WindowPlace {
  int x = 0, y = 0, w = 0, h = 0;
  bool maximized = false;
  bool operator==(const WindowPlace&) const = default;
};

// The place a file's text holds; nullopt when it holds none: not JSON, not
// an object, a position or size missing or not a whole number, a size of
// nothing or beyond 16384, a position beyond a million, or "maximized" there
// but not true or false. Such a file is damaged (the game writes none).
std::optional<WindowPlace> ParseWindowPlace(const std::string& text);
// The file's text for a place.
std::string WindowPlaceJson(const WindowPlace& place);

}  // namespace platform::sdl
