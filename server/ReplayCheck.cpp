/*
 * Decides whether an uploaded replay supports the score sent with it. CheckReplay looks at the
 * format version, parses the text, checks whose game it is and whether the seed belongs to it, and
 * last plays the moves again. The first check that fails returns its reason and message through
 * Refusal, so the later ones can rely on those before. A replay that could be played to its end
 * also carries its game number, move count and score, and Body turns a result into JSON for an
 * answer.
 */
#include "server/ReplayCheck.h"

#include <limits>

#include "board/model/Replay.h"

namespace leaderboard {
namespace {

// The header's tokens: the magic word, the version, player=, game=, seed=,
// level=, milestones= and deal=; the moves come after them.
constexpr size_t kHeaderTokens = 8;

// `move` counts from 1; 0 means that no single move is at fault.
ReplayCheck Refusal(const char* reason, std::string message, size_t move = 0) {
  ReplayCheck c;
  c.reason = reason;
  c.message = std::move(message);
  c.move = move;
  return c;
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The text's second token when its first is the replay's magic word.
std::string_view VersionToken(std::string_view text) {
  // Views into the caller's text, without a copy; a token that is missing stays empty.
  std::string_view tokens[2];
  size_t at = 0;
  for (std::string_view& t : tokens) {
    while (at < text.size() && IsSpace(text[at])) ++at;
    const size_t start = at;
    while (at < text.size() && !IsSpace(text[at])) ++at;
    t = text.substr(start, at - start);
  }
  return tokens[0] == "cindral-replay" ? tokens[1] : std::string_view();
}

// At most nine digits, so a long run of digits is left to the parser and not repeated in a
// message.
bool IsNumber(std::string_view s) {
  if (s.empty() || s.size() > 9) return false;
  for (const char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

nlohmann::json ReplayCheck::Body() const {
  nlohmann::json body = {{"error", message}, {"reason", reason}, {"move", move}};
  if (reason == "score") body["replayedScore"] = replayedScore;
  return body;
}

ReplayCheck CheckReplay(std::string_view text, const std::string& playerId, int64_t score) {
  const std::string_view version = VersionToken(text);
  // Comes before the parse, so that another format's replay is named as such and not as malformed.
  if (IsNumber(version) && version != std::to_string(model::kReplayVersion))
    return Refusal("version", "the replay is in format version " + std::string(version) + "; this service reads version " +
                                  std::to_string(model::kReplayVersion) + " only");

  model::ReplayError error;
  const std::optional<model::Replay> replay = model::ParseReplay(text, &error);
  if (!replay) {
    // The parser counts tokens from the start of the text: token 11 is move 11 - 8 = 3, and a
    // token up to 8 lies in the header and gives 0.
    const size_t move = error.token > kHeaderTokens ? error.token - kHeaderTokens : 0;
    return Refusal("malformed",
                   (move ? "move " + std::to_string(move) + " does not read: " : "the replay does not read: ") +
                       error.ToString(),
                   move);
  }

  const model::GameStart& start = replay->start;
  if (start.player.empty())
    return Refusal("unbound",
                   "the game was started before the player had an id at this service: its seed is its own, so its "
                   "score is not ranked; the player's next game is");
  if (start.player != playerId) return Refusal("player", "the replay is the game of another player");
  if (!model::BoundToPlayer(start))
    return Refusal("seed", "the seed is not the one of game " + std::to_string(start.game) + " of this player");
  // The store keeps game numbers as signed 64-bit integers.
  if (start.game > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
    return Refusal("game-number", "the game number is past 9223372036854775807");

  const model::Verification v = model::VerifyReplay(*replay);
  if (!v.Legal()) {
    // failedMove counts from 1, the vector from 0.
    const model::ReplayMove& failed = replay->moves[v.failedMove - 1];
    return Refusal("illegal-move",
                   "move " + std::to_string(v.failedMove) + " (\"" + replay->TokenOf(failed) +
                       "\") is not legal: " + model::Describe(v.verdict),
                   v.failedMove);
  }
  ReplayCheck c;
  c.game = start.game;
  c.moves = replay->moves.size();
  c.replayedScore = v.board.Score();
  // The values set above stay in the result, so Body can show the replayed score beside the
  // refusal.
  if (c.replayedScore != score) {
    c.reason = "score";
    c.message = "the replay's " + std::to_string(c.moves) + " moves make " + std::to_string(c.replayedScore) +
                ", not the " + std::to_string(score) + " sent";
  }
  return c;
}

}  // namespace leaderboard
