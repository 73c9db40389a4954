/*
 * Runs the library's event parser over a text with a handler that keeps just a depth counter. A
 * false from the handler ends the parse and becomes the result.
 */
#include "engine/JsonDepth.h"

#include <nlohmann/json.hpp>

namespace engine {

namespace {

// Counts the nesting and stops the parser as soon as it goes too deep.
struct DepthCheck {
  using Json = nlohmann::json;
  // Stays the first member, because DepthCheck{maxDepth} fills it by position and leaves depth at
  // 0.
  int maxDepth;
  int depth = 0;
  // Counts before comparing: with maxDepth 2, [[1]] passes, while [[[1]]] stops at its third
  // bracket. A bare value opens nothing and passes.
  bool Open() { return ++depth <= maxDepth; }
  bool Close() {
    --depth;
    return true;
  }
  bool null() { return true; }
  bool boolean(bool) { return true; }
  bool number_integer(Json::number_integer_t) { return true; }
  bool number_unsigned(Json::number_unsigned_t) { return true; }
  bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
  bool string(Json::string_t&) { return true; }
  bool binary(Json::binary_t&) { return true; }
  bool start_object(std::size_t) { return Open(); }
  bool key(Json::string_t&) { return true; }
  bool end_object() { return Close(); }
  bool start_array(std::size_t) { return Open(); }
  bool end_array() { return Close(); }
  bool parse_error(std::size_t, const std::string&, const Json::exception&) { return false; }
};

}  // namespace

bool JsonNestsWithin(const std::string& text, int maxDepth) {
  DepthCheck check{maxDepth};
  return nlohmann::json::sax_parse(text, &check);
}

}  // namespace engine
