/*
 * Pairs a leaderboard score with the replay text that backs it. When a text goes along, the score
 * comes from the game it belongs to and not from the caller; the argument is returned only with an
 * empty replay.
 */
#include "app/screens/GameUpload.h"

#include <optional>

#include "app/store/GameReplays.h"
#include "app/store/GameUser.h"
#include "board/Game.h"
#include "board/model/Replay.h"
#include "engine/Log.h"
#include "engine/Scene.h"

GameUpload GameUpload::Running(int64_t score) {
  const Game* board = Game::main;
  const model::Replay* replay = board ? board->RunningReplay() : nullptr;
  const model::BoardModel* game = board ? board->Model() : nullptr;
  if (!replay || !game) return {score, {}};
  return {game->Score(), replay->ToText()};
}

GameUpload GameUpload::Best(int64_t score) {
  engine::Scene* scene = engine::Scene::Current();
  platform::Platform* machine = scene ? scene->GetPlatform() : nullptr;
  const std::optional<std::string> text = machine ? GameReplays::Best(*machine, GameUser::Instance()) : std::nullopt;
  if (!text) return {score, {}};
  const std::optional<model::Replay> replay = model::ParseReplay(*text);
  if (!replay) {
    engine::Log::Warning("The best game's replay does not read; its score goes alone.");
    return {score, {}};
  }
  // The kept moves are played through before anything is sent, so the score returned is the one
  // this text leads to, even where the caller's number differs.
  const model::Verification v = model::VerifyReplay(*replay);
  if (!v.Legal()) {
    engine::Log::Warning("The best game's replay does not play; its score goes alone.");
    return {score, {}};
  }
  return {v.board.Score(), *text};
}
