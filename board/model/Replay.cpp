/*
 * Writes a game as one line of header tokens and its moves as further tokens, reads that text
 * back, and plays the result again on a new board. Parsing goes through a single token reader: the
 * header takes the first eight tokens, then each later token becomes one move, and the first
 * failure ends the parse with its token number and reason. Moves hold no cells of their own; they
 * point by index and count into one shared list, so both lists must grow together through Add. The
 * writer and the parser must agree on the letters, the field order and the number format, or a
 * written game can't be read back.
 */
#include "board/model/Replay.h"

#include <algorithm>
#include <limits>

namespace model {

namespace {

constexpr std::string_view kMagic = "cindral-replay";
// Longer than any well-formed token (a chain over all 35 cells with the
// largest time is 82 characters).
constexpr size_t kLongestToken = 96;
// How much of a failing token an error repeats.
constexpr size_t kShownToken = 32;
constexpr int kMovesPerLine = 16;

// The inverse of KindOf, so a new kind needs a case in both. The '?' is reached only by a value
// outside the enum, and KindOf refuses it.
char LetterOf(MoveKind kind) {
  switch (kind) {
    case MoveKind::Chain:
      return 'c';
    case MoveKind::Hammer:
      return 'h';
    case MoveKind::Undo:
      return 'u';
    case MoveKind::Revive:
      return 'v';
    case MoveKind::Rescue:
      return 'r';
    case MoveKind::Continue:
      return 'g';
  }
  return '?';
}

bool KindOf(char letter, MoveKind& kind) {
  switch (letter) {
    case 'c':
      kind = MoveKind::Chain;
      return true;
    case 'h':
      kind = MoveKind::Hammer;
      return true;
    case 'u':
      kind = MoveKind::Undo;
      return true;
    case 'v':
      kind = MoveKind::Revive;
      return true;
    case 'r':
      kind = MoveKind::Rescue;
      return true;
    case 'g':
      kind = MoveKind::Continue;
      return true;
    default:
      return false;
  }
}

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Plain decimal digits without a leading zero, at most `max`.
bool ParseUnsigned(std::string_view s, uint64_t max, uint64_t& out) {
  // A lone "0" passes because its size is 1, while "007" and an empty field fail, so each number
  // has exactly one spelling.
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  uint64_t v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    const auto d = static_cast<uint64_t>(c - '0');
    // Tests v * 10 + d against max before computing it, so the product can't wrap even for the
    // largest 64-bit max. With max 31 and v = 3, the digit 2 gives (31 - 2) / 10 = 2 and is
    // refused, while the digit 1 gives 3 and passes. max must be at least 9, or max - d itself
    // would wrap.
    if (v > (max - d) / 10) return false;
    v = v * 10 + d;
  }
  out = v;
  return true;
}

bool ParseInt(std::string_view s, int& out) {
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) s.remove_prefix(1);
  uint64_t v = 0;
  // The negative side reaches one further than the positive: -2147483648 is an int, 2147483648 is
  // not.
  const uint64_t max = negative ? uint64_t{1} << 31 : static_cast<uint64_t>(std::numeric_limits<int>::max());
  // "-0" is refused, since zero is already written "0".
  if (!ParseUnsigned(s, max, v) || (negative && v == 0)) return false;
  // The sign is applied in 64 bits because 2^31 doesn't fit in an int until it is negative.
  out = negative ? static_cast<int>(-static_cast<int64_t>(v)) : static_cast<int>(v);
  return true;
}

// One character per coordinate, which holds only while the board has at most ten columns and ten
// rows.
bool CellOf(char column, char row, Cell& cell) {
  if (column < '0' || column >= '0' + kColumns || row < '0' || row >= '0' + kRows) return false;
  cell = {column - '0', row - '0'};
  return true;
}

// The text's tokens, one at a time, numbered from 1.
class Tokens {
 public:
  // Keeps a view, not a copy: the text must outlive this object and the tokens it gives out.
  explicit Tokens(std::string_view text) : text_(text) {}
  // False at the end of the text.
  bool Next(std::string_view& token) {
    while (pos_ < text_.size() && IsSpace(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !IsSpace(text_[pos_])) ++pos_;
    token = text_.substr(start, pos_ - start);
    ++count_;
    return true;
  }
  // The number of the token Next gave last. The header uses eight, so the first move is token 9.
  size_t Count() const { return count_; }

 private:
  std::string_view text_;
  size_t pos_ = 0;
  size_t count_ = 0;
};

// Returns false in every case, so a parser can report and leave in one statement. error may be
// null, and then the details are dropped.
bool Fail(ReplayError* error, size_t token, std::string_view text, const char* reason) {
  if (error) {
    error->token = token;
    error->text = std::string(text.substr(0, kShownToken));
    if (text.size() > kShownToken) error->text += "...";
    error->reason = reason;
  }
  return false;
}

// A `name=value` field of the header.
bool Field(std::string_view token, std::string_view name, std::string_view& value) {
  // The size test comes first so that token[name.size()] exists. An empty value, as in "seed=",
  // passes here and is left to the caller to refuse.
  if (token.size() <= name.size() || token.substr(0, name.size()) != name || token[name.size()] != '=') return false;
  value = token.substr(name.size() + 1);
  return true;
}

bool IsIdCharacter(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || c == '-'; }

// Fills start field by field, so after a failure it is half written; ParseReplay then drops the
// whole replay. When the text ends early, the error carries the number the absent token would have
// had and an empty text.
bool ParseHeader(Tokens& tokens, GameStart& start, ReplayError* error) {
  std::string_view t;
  if (!tokens.Next(t)) return Fail(error, 1, "", "the text is empty");
  if (t.size() > kLongestToken || t != kMagic) return Fail(error, 1, t, "the text is not a replay");
  if (!tokens.Next(t)) return Fail(error, 2, "", "the header ends before the format version");
  uint64_t version = 0;
  if (t.size() > kLongestToken || !ParseUnsigned(t, 1000000, version))
    return Fail(error, 2, t, "the format version is not a number");
  // The message spells the version out, so it has to change along with kReplayVersion.
  if (version != kReplayVersion) return Fail(error, 2, t, "this build reads only format version 2");
  std::string_view value;
  if (!tokens.Next(t)) return Fail(error, 3, "", "the header ends before the player");
  if (t.size() > kLongestToken || !Field(t, "player", value)) return Fail(error, 3, t, "the header's third field is not player=");
  // Must come before the character check, which accepts '-' too: a single "-" means no player, not
  // an id of one character.
  if (value == "-") {
    start.player.clear();
  } else {
    if (value.empty() || value.size() > 64) return Fail(error, 3, t, "the player's id is 1 to 64 characters");
    for (const char c : value)
      if (!IsIdCharacter(c)) return Fail(error, 3, t, "the player's id is not of 0-9, a-f and -");
    start.player = std::string(value);
  }
  if (!tokens.Next(t)) return Fail(error, 4, "", "the header ends before the game number");
  if (t.size() > kLongestToken || !Field(t, "game", value)) return Fail(error, 4, t, "the header's fourth field is not game=");
  if (!ParseUnsigned(value, std::numeric_limits<uint64_t>::max(), start.game))
    return Fail(error, 4, t, "the game number is not a number of 64 bits");
  // Compares two truths: "player=- game=0" passes, and so does an id with a number from 1, but
  // "player=- game=3" fails. It waits for the fourth token because it needs both fields.
  if (start.player.empty() != (start.game == 0))
    return Fail(error, 4, t, "a game has a number exactly when it has a player");
  if (!tokens.Next(t)) return Fail(error, 5, "", "the header ends before the seed");
  if (t.size() > kLongestToken || !Field(t, "seed", value)) return Fail(error, 5, t, "the header's fifth field is not seed=");
  if (!ParseUnsigned(value, std::numeric_limits<uint64_t>::max(), start.seed))
    return Fail(error, 5, t, "the seed is not a number of 64 bits");
  if (!tokens.Next(t)) return Fail(error, 6, "", "the header ends before the level");
  if (t.size() > kLongestToken || !Field(t, "level", value)) return Fail(error, 6, t, "the header's sixth field is not level=");
  if (!ParseInt(value, start.playerLevel)) return Fail(error, 6, t, "the level is not a 32-bit number");
  if (!tokens.Next(t)) return Fail(error, 7, "", "the header ends before the milestones");
  if (t.size() > kLongestToken || !Field(t, "milestones", value))
    return Fail(error, 7, t, "the header's seventh field is not milestones=");
  uint64_t milestones = 0;
  // The upper end is included: 31 means every milestone was already reached.
  if (!ParseUnsigned(value, rules::kMilestoneCount, milestones))
    return Fail(error, 7, t, "the milestones are not a number from 0 to 31");
  start.milestones = static_cast<int>(milestones);
  if (!tokens.Next(t)) return Fail(error, 8, "", "the header ends before the deal");
  if (t.size() > kLongestToken || !Field(t, "deal", value)) return Fail(error, 8, t, "the header's eighth field is not deal=");
  if (value == "refill")
    start.opening = Opening::Refill;
  else if (value == "mix")
    start.opening = Opening::Mix;
  else
    return Fail(error, 8, t, "the deal is refill or mix");
  return true;
}

// Checks the letter, the time and the cells, and adds the move only once all have passed, so a
// failing token leaves the replay as it was. t must not be empty, which Tokens::Next ensures. Only
// the form is judged: a chain that repeats a cell gets through.
bool ParseMove(std::string_view t, size_t index, Replay& replay, ReplayError* error) {
  if (t.size() > kLongestToken) return Fail(error, index, t, "the move is too long");
  MoveKind kind;
  if (!KindOf(t[0], kind)) return Fail(error, index, t, "not a move (c, h, u, v, r or g)");
  // In "c0001@850" the '@' is at 5, so the digits are the four characters "0001" and the time is
  // "850". A second '@' would fall into the time and fail there as a non-digit.
  const size_t at = t.find('@');
  if (at == std::string_view::npos) return Fail(error, index, t, "the move has no time (@ and milliseconds)");
  uint64_t millis = 0;
  if (!ParseUnsigned(t.substr(at + 1), std::numeric_limits<uint32_t>::max(), millis))
    return Fail(error, index, t, "the move's time is not a number of milliseconds");
  const std::string_view digits = t.substr(1, at - 1);
  Cell cells[kCells];
  size_t count = 0;
  if (kind == MoveKind::Chain || kind == MoveKind::Hammer) {
    if (digits.size() % 2 != 0) return Fail(error, index, t, "a cell is its column digit and its row digit");
    count = digits.size() / 2;
    if (kind == MoveKind::Hammer && count != 1) return Fail(error, index, t, "a hammer blow takes one cell");
    if (kind == MoveKind::Chain && count < 2) return Fail(error, index, t, "a chain takes two cells at least");
    // Must stand before the loop, which writes into an array of kCells. The token length alone is
    // no bound: 96 characters leave room for 46 cells.
    if (count > static_cast<size_t>(kCells)) return Fail(error, index, t, "the chain has more cells than the board");
    for (size_t i = 0; i < count; ++i)
      if (!CellOf(digits[2 * i], digits[2 * i + 1], cells[i]))
        return Fail(error, index, t, "a cell is not on the board (columns 0 to 4, rows 0 to 6)");
  } else if (!digits.empty()) {
    return Fail(error, index, t, "this move takes no cells");
  }
  // count is still 0 for the moves without cells, so they are stored with an empty range.
  replay.Add(kind, std::span<const Cell>(cells, count), static_cast<uint32_t>(millis));
  return true;
}

}  // namespace

void Replay::Add(MoveKind kind, std::span<const Cell> moveCells, uint32_t millis) {
  // The move goes in first because its firstCell is the size of the list before its cells are
  // appended. moveCells must not view this same list, whose memory the insertion may move.
  moves.push_back({kind, millis, static_cast<uint32_t>(cells.size()), static_cast<uint32_t>(moveCells.size())});
  cells.insert(cells.end(), moveCells.begin(), moveCells.end());
}

std::span<const Cell> Replay::CellsOf(const ReplayMove& move) const {
  // Written as a subtraction because firstCell + cellCount could wrap in 32 bits; the first test
  // keeps the subtraction from wrapping in turn. A range outside the list gives no cells. The span
  // returned holds only until cells changes.
  if (move.firstCell > cells.size() || move.cellCount > cells.size() - move.firstCell) return {};
  return std::span<const Cell>(cells).subspan(move.firstCell, move.cellCount);
}

std::string Replay::TokenOf(const ReplayMove& move) const {
  std::string t(1, LetterOf(move.kind));
  for (const Cell c : CellsOf(move)) {
    t += static_cast<char>('0' + c.x);
    t += static_cast<char>('0' + c.y);
  }
  t += '@';
  t += std::to_string(move.millis);
  return t;
}

std::string Replay::ToText() const { return ToText(moves.size()); }

std::string Replay::ToText(size_t moveCount) const {
  moveCount = std::min(moveCount, moves.size());
  // The field order is the one ParseHeader demands, and an empty player is written as "-".
  std::string text = std::string(kMagic) + " " + std::to_string(kReplayVersion) +
                     " player=" + (start.player.empty() ? std::string("-") : start.player) +
                     " game=" + std::to_string(start.game) + " seed=" + std::to_string(start.seed) +
                     " level=" + std::to_string(start.playerLevel) + " milestones=" + std::to_string(start.milestones) +
                     (start.opening == Opening::Mix ? " deal=mix\n" : " deal=refill\n");
  // Twelve characters a move is only an estimate; longer chains make the string grow as usual.
  text.reserve(text.size() + moveCount * 12);
  for (size_t i = 0; i < moveCount; ++i) {
    text += TokenOf(moves[i]);
    // A line ends after every 16th move and after the last. Exactly 16 moves therefore end in one
    // line break, not two, and with no moves the header's own line break ends the text.
    text += (i + 1) % kMovesPerLine == 0 || i + 1 == moveCount ? '\n' : ' ';
  }
  return text;
}

std::string ReplayError::ToString() const {
  return "token " + std::to_string(token) + " (\"" + text + "\"): " + reason;
}

std::optional<Replay> ParseReplay(std::string_view text, ReplayError* error) {
  Replay replay;
  Tokens tokens(text);
  if (!ParseHeader(tokens, replay.start, error)) return std::nullopt;
  std::string_view t;
  // A header with no moves after it is a valid replay.
  while (tokens.Next(t))
    if (!ParseMove(t, tokens.Count(), replay, error)) return std::nullopt;
  return replay;
}

Verification VerifyReplay(const Replay& replay) {
  Verification v{BoardModel::NewGame(replay.start)};
  for (size_t i = 0; i < replay.moves.size(); ++i) {
    const ReplayMove& move = replay.moves[i];
    const Verdict verdict = v.board.Play(move.kind, replay.CellsOf(move));
    if (verdict != Verdict::Ok) {
      // Counted from 1, since 0 stands for a replay with no failed move. The moves after it are
      // not played.
      v.failedMove = i + 1;
      v.verdict = verdict;
      break;
    }
  }
  return v;
}

std::string StateText(const BoardModel& board) {
  // Matched by index to Counts().of, so the names must keep that order. If kMoveKinds grows
  // without a name added here, the new entry is a null pointer.
  static constexpr const char* kNames[kMoveKinds] = {"chains", "hammers", "undos", "revives", "rescues", "continues"};
  std::string s = "score " + std::to_string(board.Score()) + "\n";
  s += "level " + std::to_string(board.PlayerLevel()) + "\n";
  s += "milestones " + std::to_string(board.Milestones()) + "\n";
  s += "moves " + std::to_string(board.Counts().Total());
  for (int k = 0; k < kMoveKinds; ++k) s += std::string(" ") + kNames[k] + " " + std::to_string(board.Counts().of[k]);
  s += "\n";
  s += "highest " + std::to_string(board.HighestValue()) + "\n";
  s += std::string("over ") + (board.Over() ? "yes" : "no") + "\n";
  s += std::string("undo ") + (board.CanUndo() ? "yes" : "no") + "\n";
  s += "stream " + std::to_string(board.Stream().State()) + "\n";
  s += "board";
  for (int level : board.Grid().levels) s += " " + std::to_string(level);
  s += "\n";
  return s;
}

}  // namespace model
