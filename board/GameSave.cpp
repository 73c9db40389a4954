// The board's save and restore: the running board into the player record,
// and the stored board text "LastGamesData".
#include <limits>
#include <nlohmann/json.hpp>

#include "app/store/GameUser.h"
#include "app/store/PrefKeys.h"
#include "board/Game.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"

using engine::Prefs;

// Flat copy of the grid's levels, in column order, x * rows + y.
std::vector<int> Game::Levels() const { return Grid().levels; }

void Game::SaveCurrentGrid() {
  // No board was ever started, or the one shown has finished: nothing to
  // keep (a finished game never comes back as a running one).
  if (dots.empty() || gameFinished_) return;
  GameUser::Instance().lastGames = Levels();
  GameUser::Save();
}

// Replaces lastGames only after the whole text has passed, so an early return keeps the list it
// had.
void Game::LoadLastGameData() {
  const std::string text = Prefs().GetString(PrefKeys::LastGamesData, "");
  if (text.empty()) return;
  // The last argument turns exceptions off: broken text comes back as a discarded value.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("The stored board text is not a JSON object; it is left as it is.");
    return;
  }
  std::vector<int> levels;
  // An object without this array is accepted and leaves the list empty.
  if (j.contains("lastGames") && j.at("lastGames").is_array()) {
    for (const auto& v : j.at("lastGames")) {
      // The type test must come first, since get throws on a string. The range is tested in 64
      // bits before the cast: 3000000000 is refused, not wrapped.
      if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int>::min() ||
          v.get<int64_t>() > std::numeric_limits<int>::max()) {
        engine::Log::Error("The stored board text holds a value that is not a level; it is left as it is.");
        return;
      }
      levels.push_back(static_cast<int>(v.get<int64_t>()));
    }
  }
  lastGames = std::move(levels);
}

void Game::SaveLastGameData() {
  nlohmann::ordered_json j;
  j["lastGames"] = lastGames;
  Prefs().SetString(PrefKeys::LastGamesData, j.dump());
  Prefs().Save();
}
