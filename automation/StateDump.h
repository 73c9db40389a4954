// The state dump of automation runs: one JSON object with the frame, the
// clocks, the preference store, the checksummed entries and the player
// record; other parts of the game add their own sections.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace engine {
class Scene;
}

namespace automation {

using Json = nlohmann::ordered_json;

class StateDump {
 public:
  using Section = std::function<Json()>;
  // Adds (or replaces) a section of the live game, e.g. "board".
  static void AddSection(const std::string& name, Section section);

  // The live sections now (taken before the app closes).
  static Json LiveSections();
  // The whole dump: clocks of `scene`, the store, the entries, the record,
  // then `live` (as taken by LiveSections).
  static Json Build(const engine::Scene& scene, const Json& live);
  // The dump's file text. Bytes that are not UTF-8 (a string key edited by
  // hand, say) are replaced as the store replaces them when it saves.
  static std::string Text(const Json& dump);
};

}  // namespace automation
