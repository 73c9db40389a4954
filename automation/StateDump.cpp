/*
 * Gathers the run's state into one JSON object whose keys keep the order they were added in.
 * Sections are callbacks held in one list for the whole process; LiveSections runs them, and Build
 * merges their finished results without calling any itself.
 */
#include "automation/StateDump.h"

#include <map>

#include "app/store/GameUser.h"
#include "app/store/Storage.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "engine/WallClock.h"

namespace automation {
namespace {
// Made on first use, so a section can be added even while other files' static objects are being
// built.
std::vector<std::pair<std::string, StateDump::Section>>& Sections() {
  static std::vector<std::pair<std::string, StateDump::Section>> s;
  return s;
}
}  // namespace

void StateDump::AddSection(const std::string& name, Section section) {
  for (auto& [n, s] : Sections())
    if (n == name) {
      // The replaced section keeps its old place in the dump.
      s = std::move(section);
      return;
    }
  Sections().emplace_back(name, std::move(section));
}

Json StateDump::LiveSections() {
  Json out = Json::object();
  for (auto& [name, section] : Sections()) out[name] = section();
  return out;
}

Json StateDump::Build(const engine::Scene& scene, const Json& live) {
  Json d = Json::object();
  const auto& clock = scene.Clock();
  d["frame"] = clock.frame;
  d["time"] = clock.time;
  d["realtime"] = clock.realTime;
  d["wallclock"] = Json{{"local", engine::WallClock::Format(engine::WallClock::LocalNow())},
                        {"utc", engine::WallClock::Format(engine::WallClock::UtcNow())}};
  d["clock"] = engine::WallClock::Iso8601Now();
  Json prefs = Json::object();
  for (const auto& [key, value] : engine::Prefs().All()) {
    // Each value keeps its stored type, so an int 1 and a string "1" stay distinct.
    if (auto* i = std::get_if<int>(&value))
      prefs[key] = *i;
    else if (auto* f = std::get_if<float>(&value))
      prefs[key] = *f;
    else
      prefs[key] = std::get<std::string>(value);
  }
  d["prefs"] = std::move(prefs);
  Json entries = Json::object();
  for (const auto& [type, value] : Storage::ValidEntries()) entries[type] = value;
  d["entries"] = std::move(entries);
  d["record"] = Json::parse(GameUser::Instance().ToJson());
  // Written last: a live section named "prefs" would replace the one above.
  for (auto it = live.begin(); it != live.end(); ++it) d[it.key()] = *it;
  return d;
}

std::string StateDump::Text(const Json& dump) {
  // Without `replace`, dump throws on invalid UTF-8.
  return dump.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

}  // namespace automation
