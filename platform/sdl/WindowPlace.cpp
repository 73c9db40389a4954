/*
 * Turns a window's position, size and maximised flag into one line of JSON and back. Reading
 * parses with exceptions off and puts each number through the same range check, so the caller gets
 * a complete place or nothing. Writing uses the same five keys, so a place within the ranges reads
 * back equal.
 */
#include "platform/sdl/WindowPlace.h"

#include <cstdint>
#include <nlohmann/json.hpp>

namespace platform::sdl {

namespace {

bool WholeIn(const nlohmann::json& j, const char* key, int64_t lo, int64_t hi, int& out) {
  const auto it = j.find(key);
  if (it == j.end()) return false;
  int64_t v = 0;
  if (it->is_number_unsigned()) {
    const uint64_t u = it->get<uint64_t>();
    // Compared while still unsigned: cast first, 18446744073709551615 would become -1 and pass as
    // a position.
    if (u > static_cast<uint64_t>(hi)) return false;
    v = static_cast<int64_t>(u);
  } else if (it->is_number_integer()) {
    v = it->get<int64_t>();
  } else {
    // The parser stores 10.0 as floating point, so it is refused here like a string.
    return false;
  }
  if (v < lo || v > hi) return false;
  out = static_cast<int>(v);
  return true;
}

}  // namespace

std::optional<WindowPlace> ParseWindowPlace(const std::string& text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  if (!j.is_object()) return std::nullopt;
  constexpr int64_t kFarthest = 1000000, kLargest = 16384;
  WindowPlace p;
  if (!WholeIn(j, "x", -kFarthest, kFarthest, p.x) || !WholeIn(j, "y", -kFarthest, kFarthest, p.y) ||
      !WholeIn(j, "width", 1, kLargest, p.w) || !WholeIn(j, "height", 1, kLargest, p.h))
    return std::nullopt;
  // Every file the game writes says whether the window was maximised; one
  // without it still tells where the window was.
  if (const auto m = j.find("maximized"); m != j.end()) {
    if (!m->is_boolean()) return std::nullopt;
    p.maximized = m->get<bool>();
  }
  return p;
}

std::string WindowPlaceJson(const WindowPlace& place) {
  const nlohmann::json j = {
      {"x", place.x}, {"y", place.y}, {"width", place.w}, {"height", place.h}, {"maximized", place.maximized}};
  return j.dump() + "\n";
}

}  // namespace platform::sdl
