/*
 * Converts the ad configuration between JSON text and the record through one table that pairs each
 * key with a member pointer. FromJson looks up each table entry in the parsed object and writes
 * the matches straight into the record, while ToJson walks the same table to write them out. A
 * member left out of the table is neither read nor written, though the defaulted equality still
 * compares it.
 */
#include "ads/AdData.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <variant>

#include "engine/Log.h"

namespace {

using Field = std::variant<bool AdData::*, int AdData::*>;

// The fields by name, in declaration order.
const std::pair<const char*, Field> kFields[] = {
    {"busyAd", &AdData::busyAd},
    {"isReview", &AdData::isReview},
    {"reviewTim", &AdData::reviewTim},
    {"ngsCount", &AdData::ngsCount},
    {"minNgsTim", &AdData::minNgsTim},
    {"ngsTim", &AdData::ngsTim},
    {"banner", &AdData::banner},
    {"rankScope", &AdData::rankScope},
    {"gameAdLevel", &AdData::gameAdLevel},
    {"randomPauseAd", &AdData::randomPauseAd},
    {"gameExtraLevel", &AdData::gameExtraLevel},
    {"gameStartTipDeltaTime", &AdData::gameStartTipDeltaTime},
    {"gameAddTipDeltaTime", &AdData::gameAddTipDeltaTime},
    {"gameMaxTipDeltaTime", &AdData::gameMaxTipDeltaTime},
    {"refreshDaily", &AdData::refreshDaily},
    {"tipAv", &AdData::tipAv},
};

// Leaves `out` untouched on failure. The parser stores non-negative integers as unsigned, hence
// two range checks: 2147483648 fails the first, -5 passes the second, and 3.0 is a float and is
// refused.
bool ReadInt(const nlohmann::json& v, int& out) {
  if (!v.is_number_integer()) return false;
  if (v.is_number_unsigned()) {
    if (v.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v.get<uint64_t>());
    return true;
  }
  const auto n = v.get<int64_t>();
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return false;
  out = static_cast<int>(n);
  return true;
}

}  // namespace

bool AdData::FromJson(const std::string& text) {
  // The `false` turns exceptions off, so malformed text comes back as a discarded value for the
  // next test.
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::Log::Error("The ad configuration is not a JSON object; it is ignored.");
    return false;
  }
  for (const auto& [name, field] : kFields) {
    auto it = doc.find(name);
    if (it == doc.end()) continue;
    bool ok = false;
    if (auto* b = std::get_if<bool AdData::*>(&field)) {
      if ((ok = it->is_boolean())) this->*(*b) = it->get<bool>();
    } else {
      ok = ReadInt(*it, this->*std::get<int AdData::*>(field));
    }
    // An integer outside the range of int also ends here, as does a JSON null.
    if (!ok)
      engine::Log::Warning(std::string("The ad configuration's ") + name + " has the wrong type; it keeps " +
                           "its value.");
  }
  return true;
}

std::string AdData::ToJson() const {
  // ordered_json keeps insertion order; the plain json type would sort the keys by name.
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [name, field] : kFields) {
    if (auto* b = std::get_if<bool AdData::*>(&field))
      j[name] = this->*(*b);
    else
      j[name] = this->*std::get<int AdData::*>(field);
  }
  return j.dump();
}
