/*
 * Keeps finished games in memory, ordered by number, and mirrors them to a text file in which each
 * line carries its own digest. Load reads that file, merges the last game held in the store,
 * settles open verdicts and writes back if anything changed. During play a tally counts; Finish
 * turns it into an entry, which passes through Put and Trim, then Journal for the store, then
 * Flush for the file. Games pushed out by Trim live on as sums in earlier_. The flag behind_ says
 * the file lags memory, and a raised rev marks an entry as changed.
 */
#include "app/store/GameHistory.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/store/Storage.h"
#include "engine/JsonDepth.h"
#include "engine/Log.h"
#include "engine/PreferenceStore.h"
#include "platform/Platform.h"

using Json = nlohmann::ordered_json;
using engine::Prefs;

namespace {

// Written into the header line; a header with another number counts as damaged and its totals are
// not taken.
constexpr int kFormat = 1;
constexpr size_t kDigestLength = 32;
constexpr int64_t kTicksPerDay = engine::WallClock::kTicksPerSecond * 86400;

// Addition that stops at the largest int64 instead of overflowing. It needs b to be zero or more:
// with a negative b, kMax - b would itself overflow.
int64_t Sum(int64_t a, int64_t b) {
  constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
  return a > kMax - b ? kMax : a + b;
}

// The sum is formed in 64 bits, where two ints cannot overflow, and then capped at the largest
// int.
int IntSum(int a, int b) {
  return static_cast<int>(std::min<int64_t>(int64_t{a} + b, std::numeric_limits<int>::max()));
}

// Writing and checking both go through this one function, so any change here makes the lines of
// existing files fail their check.
std::string Digest(const std::string& text) {
  return Storage::md5(Storage::iemi + text + Storage::iemi);
}

// ParseFile relies on this layout: 32 digest characters, one space, the JSON, a line break. JSON
// escapes line breaks inside strings and Dump does not indent, so an object stays on one line.
std::string Line(const std::string& json) {
  return Digest(json) + " " + json + "\n";
}

// Bytes that are not valid UTF-8 are replaced; with the library's default handler dump would throw
// on them.
std::string Dump(const Json& j) {
  return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// "YYYY-MM-DD" moved by `days`.
std::string ShiftDay(const std::string& day, int64_t days) {
  // The shift is done in ticks from midnight, so month and year ends come out right: "2026-03-01"
  // moved by -1 gives "2026-02-28". A day that does not parse is returned unchanged.
  auto t = engine::WallClock::ParseCivil(day, "00:00:00");
  if (!t) return day;
  const engine::CivilTime d =
      engine::WallClock::CivilFromTicks(engine::WallClock::TicksFromCivil(*t) + days * kTicksPerDay);
  return engine::WallClock::Format(d).substr(0, 10);
}

// The fixed length matters because days are map keys compared as text, and text order equals date
// order only when all keys have the same width.
bool IsDay(const std::string& day) {
  return day.size() == 10 && engine::WallClock::ParseCivil(day, "00:00:00");
}

// A tile is a power of two from 2 up (0: none).
bool IsTile(int64_t v) {
  // A power of two shares no bit with the number below it: 8 & 7 is 0, while 6 & 5 is 4.
  return v == 0 || (v >= 2 && (v & (v - 1)) == 0);
}

// Reading a stored object: a field that is there must have its type and
// lie in its range, else the whole object does not read.
class Reader {
 public:
  explicit Reader(const Json& j) : j_(j) {}
  bool ok = true;
  // Leaves out untouched when the key is missing, so the caller's default stands. On a wrong type
  // or range it clears ok, and the caller must check ok after its last read. A number such as 3.0
  // is refused, since it parses as floating point.
  template <class Int>
  void Number(const char* key, Int& out, int64_t lowest = 0) {
    auto it = j_.find(key);
    if (it == j_.end()) return;
    if (!it->is_number_integer()) {
      ok = false;
      return;
    }
    // The unsigned value is compared before it is turned into int64, because one above the int64
    // maximum would change its value in that conversion.
    if (it->is_number_unsigned() && it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<Int>::max())) {
      ok = false;
      return;
    }
    const int64_t v = it->get<int64_t>();
    if (v < lowest || v > static_cast<int64_t>(std::numeric_limits<Int>::max())) {
      ok = false;
      return;
    }
    out = static_cast<Int>(v);
  }
  void Text(const char* key, std::string& out) {
    auto it = j_.find(key);
    if (it == j_.end()) return;
    if (!it->is_string()) {
      ok = false;
      return;
    }
    out = it->get<std::string>();
  }

 private:
  // Held by reference: the JSON object must outlive the reader.
  const Json& j_;
};

// The nesting is checked before the parser runs. With its last argument false the parser reports
// bad text as a discarded value instead of throwing, so broken input ends as nullopt.
std::optional<Json> ParseObject(const std::string& text) {
  if (!engine::JsonNestsWithin(text)) return std::nullopt;
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  return j;
}

Json TotalsJson(const HistoryTotals& t) {
  Json tiles = Json::object();
  // JSON keys are text, so the tile number is written in decimal and turned back by strtoll in
  // TotalsFromJson.
  for (const auto& [tile, games] : t.tiles) tiles[std::to_string(tile)] = games;
  Json days = Json::object();
  for (const auto& [day, games] : t.days) days[day] = games;
  return Json{{"games", t.games},
              {"seconds", t.seconds},
              {"bestScore", t.bestScore},
              {"highestTile", t.highestTile},
              {"longestChain", t.longestChain},
              {"moves", t.moves},
              {"powerUps", t.powerUps},
              {"tiles", tiles},
              {"days", days}};
}

// Missing fields keep their zero defaults, but one bad field or map entry rejects the totals as a
// whole, so half-read sums are not used.
std::optional<HistoryTotals> TotalsFromJson(const Json& j) {
  if (!j.is_object()) return std::nullopt;
  HistoryTotals t;
  Reader r(j);
  r.Number("games", t.games);
  r.Number("seconds", t.seconds);
  r.Number("bestScore", t.bestScore);
  r.Number("highestTile", t.highestTile);
  r.Number("longestChain", t.longestChain);
  r.Number("moves", t.moves);
  r.Number("powerUps", t.powerUps);
  if (!r.ok || !IsTile(t.highestTile)) return std::nullopt;
  for (const char* key : {"tiles", "days"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (!it->is_object()) return std::nullopt;
    for (const auto& [name, value] : it->items()) {
      // An unsigned value above the int64 maximum turns negative in this conversion and is refused
      // here too.
      if (!value.is_number_integer() || value.get<int64_t>() < 0) return std::nullopt;
      if (std::string(key) == "days") {
        if (!IsDay(name)) return std::nullopt;
        t.days[name] = value.get<int64_t>();
        continue;
      }
      char* end = nullptr;
      // The whole key must be a number: "12x" stops at the x and is refused. A number too large
      // for long long is clamped to the maximum, which is no power of two, so IsTile refuses it.
      const long long tile = std::strtoll(name.c_str(), &end, 10);
      if (name.empty() || *end != '\0' || !IsTile(tile) || tile == 0) return std::nullopt;
      t.tiles[tile] = value.get<int64_t>();
    }
  }
  return t;
}

}  // namespace

// ------------------------------------------------------------- verdicts ---

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Pending:
      return "pending";
    case Verdict::Verified:
      return "verified";
    case Verdict::Refused:
      return "refused";
    case Verdict::Unverified:
      break;
  }
  return "unverified";
}

// Compares with the names VerdictName gives, so the two directions cannot drift apart. A new
// verdict must be added to this list as well, or its stored entries will not read.
std::optional<Verdict> VerdictFromName(const std::string& name) {
  for (Verdict v : {Verdict::Pending, Verdict::Verified, Verdict::Refused, Verdict::Unverified})
    if (name == VerdictName(v)) return v;
  return std::nullopt;
}

// --------------------------------------------------------------- totals ---

void HistoryTotals::Add(const GameEntry& e) {
  games = Sum(games, 1);
  seconds = Sum(seconds, e.seconds);
  bestScore = std::max(bestScore, e.score);
  highestTile = std::max(highestTile, e.highestTile);
  longestChain = std::max(longestChain, e.longestChain);
  moves = Sum(moves, e.moves);
  powerUps = Sum(powerUps, e.PowerUps());
  // A game without a tile adds to games but not to tiles, so the counts in tiles may sum to less
  // than games.
  if (e.highestTile > 0) tiles[e.highestTile] = Sum(tiles[e.highestTile], 1);
  days[e.Day()] = Sum(days[e.Day()], 1);
}

void HistoryTotals::Add(const HistoryTotals& t) {
  games = Sum(games, t.games);
  seconds = Sum(seconds, t.seconds);
  bestScore = std::max(bestScore, t.bestScore);
  highestTile = std::max(highestTile, t.highestTile);
  longestChain = std::max(longestChain, t.longestChain);
  moves = Sum(moves, t.moves);
  powerUps = Sum(powerUps, t.powerUps);
  for (const auto& [tile, n] : t.tiles) tiles[tile] = Sum(tiles[tile], n);
  for (const auto& [day, n] : t.days) days[day] = Sum(days[day], n);
}

// ------------------------------------------------------------- the text ---

std::string GameHistory::EntryJson(const GameEntry& e) {
  return Dump(Json{{"id", e.id},
                   {"date", e.date},
                   {"score", e.score},
                   {"highestTile", e.highestTile},
                   {"moves", e.moves},
                   {"longestChain", e.longestChain},
                   {"seconds", e.seconds},
                   {"hints", e.hints},
                   {"hammers", e.hammers},
                   {"undos", e.undos},
                   {"rescues", e.rescues},
                   {"revives", e.revives},
                   {"verified", VerdictName(e.verified)},
                   {"ends", e.ends},
                   {"rev", e.rev}});
}

// Only the id is required; other missing numbers take the defaults of GameEntry. The date has no
// usable default: an empty one fails the length check, so an entry without a date is refused too.
std::optional<GameEntry> GameHistory::EntryFromJson(const std::string& text) {
  auto j = ParseObject(text);
  if (!j || !j->contains("id")) return std::nullopt;
  GameEntry e;
  // Starts as the default verdict's name, so an entry without the field reads as pending, which
  // Load then turns into unverified.
  std::string verified = VerdictName(e.verified);
  Reader r(*j);
  r.Number("id", e.id, 1);
  r.Text("date", e.date);
  r.Number("score", e.score);
  r.Number("highestTile", e.highestTile);
  r.Number("moves", e.moves);
  r.Number("longestChain", e.longestChain);
  r.Number("seconds", e.seconds);
  r.Number("hints", e.hints);
  r.Number("hammers", e.hammers);
  r.Number("undos", e.undos);
  r.Number("rescues", e.rescues);
  r.Number("revives", e.revives);
  r.Text("verified", verified);
  r.Number("ends", e.ends, 1);
  r.Number("rev", e.rev, 1);
  const auto v = VerdictFromName(verified);
  // The length is tested first because the substr calls need it: characters 0 to 9 are the day and
  // 11 to 18 the time. What follows, such as the zone offset, is not checked.
  if (!r.ok || !v || !IsTile(e.highestTile) || e.date.size() < 19 ||
      !engine::WallClock::ParseCivil(e.date.substr(0, 10), e.date.substr(11, 8)))
    return std::nullopt;
  e.verified = *v;
  return e;
}

std::string GameHistory::TallyJson(const GameTally& t) {
  return Dump(Json{{"id", t.id},
                   {"moves", t.moves},
                   {"longestChain", t.longestChain},
                   {"highestTile", t.highestTile},
                   {"hints", t.hints},
                   {"hammers", t.hammers},
                   {"undos", t.undos},
                   {"rescues", t.rescues},
                   {"revives", t.revives}});
}

// Unlike an entry, a tally may lack an id or hold 0: it then belongs to a game that has no number
// yet, and SnapshotTally or Finish gives it one.
std::optional<GameTally> GameHistory::TallyFromJson(const std::string& text) {
  auto j = ParseObject(text);
  if (!j) return std::nullopt;
  GameTally t;
  Reader r(*j);
  r.Number("id", t.id);
  r.Number("moves", t.moves);
  r.Number("longestChain", t.longestChain);
  r.Number("highestTile", t.highestTile);
  r.Number("hints", t.hints);
  r.Number("hammers", t.hammers);
  r.Number("undos", t.undos);
  r.Number("rescues", t.rescues);
  r.Number("revives", t.revives);
  if (!r.ok || !IsTile(t.highestTile)) return std::nullopt;
  return t;
}

// Rebuilds the whole file text, though const, by way of the mutable line cache. The header is made
// anew on each call, since the totals carry no revision.
std::string GameHistory::FileText() const {
  std::string text = Line(Dump(Json{{"format", kFormat}, {"lastId", lastId_}, {"earlier", TotalsJson(earlier_)}}));
  // A game's line changes only with its revision: each is made once (a
  // reset or a load starts the lines afresh).
  std::map<int64_t, std::pair<int64_t, std::string>> lines;
  for (const GameEntry& e : entries_) {
    auto it = lines_.find(e.id);
    // The cached line is reused while its revision matches. A change to an entry that does not
    // raise rev would therefore not reach the file.
    if (it == lines_.end() || it->second.first != e.rev)
      it = lines_.insert_or_assign(e.id, std::pair{e.rev, Line(EntryJson(e))}).first;
    text += it->second.second;
    // Lines still in use move to the new map without copying their text. Those of games that Trim
    // removed stay behind and vanish when lines_ is replaced below.
    lines.insert(lines_.extract(it));
  }
  lines_ = std::move(lines);
  return text;
}

// Reads what it can: a line that fails is counted and skipped, and the others still load. It
// touches no member, so Load decides what to do about the damage.
GameHistory::Parsed GameHistory::ParseFile(const std::string& text) {
  Parsed out;
  size_t at = 0;
  bool first = true;
  std::map<int64_t, GameEntry> byId;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    // A last line without a line break runs to the end of the text.
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.empty()) continue;
    ++out.lines;
    // The first line with text is spent as the header even when it is damaged, so a later line is
    // always read as a game.
    const bool header = std::exchange(first, false);
    // The size test comes first so that index 32 exists and at least one character of JSON follows
    // the space.
    const bool signedLine = line.size() > kDigestLength + 1 && line[kDigestLength] == ' ';
    const std::string json = signedLine ? line.substr(kDigestLength + 1) : std::string();
    if (!signedLine || line.compare(0, kDigestLength, Digest(json)) != 0) {
      ++out.damaged;
      continue;
    }
    if (header) {
      auto j = ParseObject(json);
      std::optional<HistoryTotals> earlier;
      if (j && j->value("format", 0) == kFormat && j->contains("earlier")) earlier = TotalsFromJson((*j)["earlier"]);
      int64_t lastId = 0;
      // A named object because Reader keeps a reference; a temporary in its place would be gone
      // before Number reads it.
      const Json none = Json::object();
      Reader r(j ? *j : none);
      r.Number("lastId", lastId);
      if (!earlier || !r.ok) {
        ++out.damaged;
        continue;
      }
      out.header = true;
      out.earlier = *earlier;
      out.lastId = lastId;
      continue;
    }
    auto e = EntryFromJson(json);
    if (!e) {
      ++out.damaged;
      continue;
    }
    auto [it, fresh] = byId.emplace(e->id, *e);
    // When a number occurs twice, the higher revision wins and at equal revisions the first line
    // stays. Neither copy counts as damage.
    if (!fresh && e->rev > it->second.rev) it->second = *e;
  }
  // The map yields the games in rising id, the order that Put's binary search and Last depend on.
  // Raising lastId here keeps numbers from being given out twice when the header was lost.
  for (auto& [id, e] : byId) {
    out.lastId = std::max(out.lastId, id);
    out.entries.push_back(std::move(e));
  }
  return out;
}

// ------------------------------------------------------------- the file ---

GameHistory& GameHistory::Get() {
  static GameHistory history;
  return history;
}

// Swaps the file name behind the last slash: "data/store.json" gives "data/history.json", and
// "store.json" gives plain "history.json". An empty result tells the callers to work in memory
// only.
std::string GameHistory::Path() const {
  const std::string& store = Prefs().Path();
  if (!Prefs().GetPlatform() || store.empty()) return {};
  const size_t slash = store.find_last_of('/');
  return (slash == std::string::npos ? std::string() : store.substr(0, slash + 1)) + kFileName;
}

void GameHistory::Forget() {
  entries_.clear();
  earlier_ = {};
  lastId_ = 0;
  tally_ = {};
  tallyWritten_.reset();
  // The cached lines must go as well: numbering starts again at 1, and a new game 1 at revision 1
  // would otherwise be written with the old game's text.
  lines_.clear();
  behind_ = false;
  failing_ = false;
  // Uploads still open carry the old value, so SetVerdict drops their answers even if a new game
  // has the same id.
  ++generation_;
}

// The order matters: the file first, then the store's last game, then verdicts, and Trim and Flush
// at the end, so that the whole merge leads to one write.
void GameHistory::Load() {
  Forget();
  platform::Platform* machine = Prefs().GetPlatform();
  const std::string path = Path();
  if (machine && !path.empty()) {
    machine->RemoveStaleTemporaries(path);
    if (machine->FileExists(path)) {
      const auto text = machine->ReadFile(path);
      Parsed parsed = text ? ParseFile(*text) : Parsed{};
      // A file that exists but cannot be read is treated as damaged, so it is set aside rather
      // than taken for an empty history.
      if (!text) parsed.damaged = 1;
      entries_ = std::move(parsed.entries);
      earlier_ = parsed.earlier;
      lastId_ = parsed.lastId;
      if (parsed.damaged > 0) {
        // Set aside under a name no earlier copy has, and written again
        // from what read.
        const std::string stem = path + ".damaged-" + std::to_string(machine->LocalClockTicks());
        std::string aside = stem;
        // If the name is taken, "-2", "-3" and so on are tried until one is free, because a rename
        // onto an earlier copy could replace it.
        for (int n = 2; machine->FileExists(aside); ++n) aside = stem + "-" + std::to_string(n);
        const bool moved = machine->RenameFile(path, aside);
        engine::Log::Warning("The game history " + path + " had " + std::to_string(parsed.damaged) + " damaged line" +
                             (parsed.damaged == 1 ? "" : "s") +
                             (text ? " of " + std::to_string(parsed.lines) : std::string()) + "; " +
                             (moved ? "it was set aside as " + aside : std::string("it could not be set aside")) +
                             " and its totals were rebuilt from the " + std::to_string(entries_.size()) + " game" +
                             (entries_.size() == 1 ? "" : "s") + " that read" +
                             (text && !parsed.header ? " (the totals of older games were lost)." : "."));
        behind_ = true;
      }
    }
  }
  // The store's copy of the last finished game joins the file when the file
  // missed it (or lost its line, or holds an older copy of it). One of the
  // last 500 numbers cannot have left the kept games.
  if (auto last = EntryFromJson(Storage::ReadConfig(TypeLastGame, ""))) {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](const GameEntry& e) { return e.id == last->id; });
    if (it != entries_.end()) {
      // At equal revisions the file's copy stays and no write is needed.
      if (last->rev > it->rev) {
        *it = *last;
        behind_ = true;
      }
    } else if (last->id > lastId_ - static_cast<int64_t>(kKept)) {
      Put(*last);
      behind_ = true;
    }
  }
  // An upload's answer that did not come before the game closed never will.
  for (GameEntry& e : entries_)
    if (e.verified == Verdict::Pending) {
      e.verified = Verdict::Unverified;
      // The higher revision makes FileText build the line again and lets this copy win over an
      // older one.
      ++e.rev;
      behind_ = true;
    }
  // Brings the store's copy up to the same revision as the entry just changed.
  if (const GameEntry* last = Last(); last && behind_) Journal(*last);
  if (auto tally = TallyFromJson(Storage::ReadConfig(TypeTally, ""))) {
    tally_ = *tally;
    // Marks the tally as already stored, so SnapshotTally does not write it again until it
    // changes.
    tallyWritten_ = tally_;
  }
  Trim();
  // Put does not raise lastId_, so a game that came from the store is accounted for here.
  for (const GameEntry& e : entries_) lastId_ = std::max(lastId_, e.id);
  Flush();
}

void GameHistory::Clear() {
  Forget();
  platform::Platform* machine = Prefs().GetPlatform();
  const std::string path = Path();
  if (machine && !path.empty() && machine->FileExists(path) && !machine->RemoveFile(path))
    engine::Log::Error("The game history " + path + " could not be removed.");
}

bool GameHistory::Flush() {
  if (!behind_) return true;
  platform::Platform* machine = Prefs().GetPlatform();
  const std::string path = Path();
  if (!machine || path.empty()) {
    // With nowhere to write, the history counts as up to date; otherwise Behind would stay true
    // for good.
    behind_ = false;
    return true;
  }
  std::string error;
  if (!machine->WriteFileAtomic(path, FileText(), &error)) {
    // Only the first of a run of failures is logged. behind_ stays set, so the next Flush tries
    // again.
    if (!std::exchange(failing_, true))
      engine::Log::Warning("The game history could not be written (" + error +
                           "); the store keeps the last game and the history is written again at the next save.");
    return false;
  }
  if (std::exchange(failing_, false)) engine::Log::Info("The game history was written again.");
  behind_ = false;
  return true;
}

// ------------------------------------------------------------ the games ---

int64_t GameHistory::NextId() const {
  // The running game's number counts as taken although it has no entry yet: with lastId_ 7 and a
  // tally numbered 8 the next id is 9.
  int64_t id = std::max(lastId_, tally_.id);
  if (const GameEntry* last = Last()) id = std::max(id, last->id);
  return id + 1;
}

void GameHistory::StartGame() {
  // Taken before the tally is reset, because NextId reads the old tally's number.
  const int64_t id = NextId();
  tally_ = GameTally{};
  tally_.id = id;
}

void GameHistory::SnapshotTally() {
  if (tally_.id == 0) {
    // An untouched tally without a number means that no game has been counted, so no id is used up
    // on it.
    if (tally_ == GameTally{}) return;
    tally_.id = NextId();  // counted on a game kept from before
  }
  if (tallyWritten_ == tally_) return;
  Storage::WriteConfig(TypeTally, TallyJson(tally_));
  tallyWritten_ = tally_;
}

// The store has a single slot for this: each call replaces the entry written before.
void GameHistory::Journal(const GameEntry& e) {
  Storage::WriteConfig(TypeLastGame, EntryJson(e));
}

// Keeps entries_ sorted by id with one entry per id. It replaces without comparing revisions and
// leaves lastId_, behind_ and the size limit to its callers.
void GameHistory::Put(GameEntry e) {
  auto it = std::lower_bound(entries_.begin(), entries_.end(), e.id,
                             [](const GameEntry& a, int64_t id) { return a.id < id; });
  if (it != entries_.end() && it->id == e.id)
    *it = std::move(e);
  else
    entries_.insert(it, std::move(e));
}

void GameHistory::Trim() {
  while (entries_.size() > kKept) {
    // Added to the sums before it is removed, so Totals counts each game exactly once and stays
    // the same across a trim.
    earlier_.Add(entries_.front());
    entries_.pop_front();
  }
  // Days more than a month before the first kept game are never shown.
  if (!entries_.empty() && !earlier_.days.empty()) {
    // With a first kept game on 2026-03-10 the limit is 2026-02-07; that day stays and earlier
    // ones go. Just the per-day counts are dropped, not the games from the other totals.
    const std::string oldest = ShiftDay(entries_.front().Day(), -31);
    earlier_.days.erase(earlier_.days.begin(), earlier_.days.lower_bound(oldest));
  }
}

// Records an end of the current game but leaves the tally alone, so a game that goes on keeps its
// id and counters and updates the same entry at its next end.
const GameEntry& GameHistory::Finish(int64_t score, double seconds, int64_t tileOnBoard) {
  // A game that began before its counters were kept (a board kept by an
  // older version) gets its number now, with what was counted since.
  if (tally_.id == 0) tally_.id = NextId();
  GameEntry e;
  e.id = tally_.id;
  e.date = engine::WallClock::Iso8601Now();
  e.score = std::max<int64_t>(score, 0);
  // A board value that is no tile counts as 0, because an entry holding it would be refused when
  // read back.
  e.highestTile = std::max(tally_.highestTile, IsTile(tileOnBoard) ? tileOnBoard : 0);
  e.moves = tally_.moves;
  e.longestChain = tally_.longestChain;
  // A little below the int64 maximum of about 9.223e18. That maximum rounds up to 2^63 as a
  // double, and casting this back would be undefined.
  constexpr double kLongest = 9.2e18;
  // Fractions are cut off, so 12.9 becomes 12. A NaN fails the comparison and gives 0.
  e.seconds = seconds > 0 ? static_cast<int64_t>(std::min(seconds, kLongest)) : 0;
  e.hints = tally_.hints;
  e.hammers = tally_.hammers;
  e.undos = tally_.undos;
  e.rescues = tally_.rescues;
  e.revives = tally_.revives;
  e.verified = Verdict::Pending;
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const GameEntry& g) { return g.id == e.id; });
  if (it != entries_.end()) {
    // A first end has ends 1 and rev 1, and its verdict makes rev 2. After a revive the second end
    // has ends 2 and rev 3, and is pending again.
    e.ends = IntSum(it->ends, 1);
    e.rev = Sum(it->rev, 1);
  }
  const int64_t id = e.id;
  Put(e);
  lastId_ = std::max(lastId_, id);
  Trim();
  // Looked up again because Put and Trim reshape the deque. The returned reference is good until
  // the entries next change.
  const GameEntry& kept =
      *std::find_if(entries_.begin(), entries_.end(), [&](const GameEntry& g) { return g.id == id; });
  // The store gets the entry before the file is tried, so it is kept there even if Flush fails.
  Journal(kept);
  behind_ = true;
  Flush();
  return kept;
}

void GameHistory::AddFinished(const std::vector<GameEntry>& games) {
  if (games.empty()) return;
  for (GameEntry e : games) {
    e.id = NextId();
    // Raised inside the loop so that NextId moves on for each game. Trimming after each one keeps
    // the list from growing with a long input.
    lastId_ = e.id;
    Put(std::move(e));
    Trim();
  }
  Journal(*Last());
  behind_ = true;
  Flush();
}

void GameHistory::SetVerdict(int64_t id, int ends, uint64_t generation, Verdict v) {
  if (generation != generation_ || v == Verdict::Pending) return;
  auto it = std::find_if(entries_.begin(), entries_.end(), [&](const GameEntry& e) { return e.id == id; });
  // An answer for end 1 is dropped once the game has ended a second time and ends is 2. A verdict
  // already settled is not changed either.
  if (it == entries_.end() || it->ends != ends || it->verified != Verdict::Pending) return;
  it->verified = v;
  it->rev = Sum(it->rev, 1);
  // The store's slot is for the newest game; an answer for an older one goes to the file alone, or
  // it would push the newest out.
  if (Last() && Last()->id == id) Journal(*it);
  behind_ = true;
  Flush();
}

// --------------------------------------------------------- what is shown ---

HistoryTotals GameHistory::Totals() const {
  HistoryTotals t = earlier_;
  for (const GameEntry& e : entries_) t.Add(e);
  return t;
}

ScoreLine GameHistory::LastScores(size_t n) const {
  ScoreLine line;
  const size_t from = entries_.size() > n ? entries_.size() - n : 0;
  for (size_t i = from; i < entries_.size(); ++i) {
    const int64_t s = entries_[i].score;
    // The >= lets a later equal score take over: 40, 90, 90 gives best 2. The index is read from
    // the size before the push, which is where this score will land.
    if (line.best < 0 || s >= line.scores[static_cast<size_t>(line.best)])
      line.best = static_cast<int>(line.scores.size());
    line.scores.push_back(s);
  }
  return line;
}

// For 5, 8 and 9 the whole parts are 1, 2 and 3 and the remainders 2, 2 and 0, so the result is 6
// + (4 + 1) / 3 = 7. Halves round up: 5 and 6 give 6.
std::optional<int64_t> GameHistory::AverageOfLast(size_t n) const {
  const size_t k = std::min(n, entries_.size());
  if (k == 0) return std::nullopt;
  // Whole parts and remainders apart, so no sum can overflow.
  const auto count = static_cast<int64_t>(k);
  int64_t whole = 0, rest = 0;
  for (size_t i = entries_.size() - k; i < entries_.size(); ++i) {
    whole += entries_[i].score / count;
    rest += entries_[i].score % count;
  }
  return whole + (rest + count / 2) / count;
}

std::vector<TileBar> GameHistory::TileBars(size_t n) const {
  const HistoryTotals t = Totals();
  std::vector<TileBar> bars;
  for (const auto& [tile, games] : t.tiles)
    if (games > 0) bars.push_back({tile, games});
  // The map runs from low to high tile, so cutting at the front keeps the highest: 64, 128, 256
  // with n = 2 leaves 128 and 256.
  if (bars.size() > n) bars.erase(bars.begin(), bars.end() - static_cast<std::ptrdiff_t>(n));
  return bars;
}

std::vector<int64_t> GameHistory::Activity(const engine::CivilTime& today, int days) const {
  const HistoryTotals t = Totals();
  std::vector<int64_t> out;
  const std::string last = engine::WallClock::Format({today.year, today.month, today.day, 0, 0, 0}).substr(0, 10);
  // For 7 days i runs from 6 down to 0, so the last value is today's. Days without games give 0,
  // and a days of 0 or less gives an empty list.
  for (int i = days - 1; i >= 0; --i) {
    auto it = t.days.find(ShiftDay(last, -i));
    out.push_back(it == t.days.end() ? 0 : it->second);
  }
  return out;
}

namespace {

// A spreadsheet's field, quoted when it holds a separator, a quote or a
// line break. (Every field starts with a digit or a letter: none reads as
// a formula.)
std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    // A quote inside a quoted field is written twice: a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string GameHistory::ToCsv() const {
  std::string csv =
      "game,date,score,highest_tile,moves,longest_chain,seconds_played,hints,hammers,undos,rescues,revives,verified\n";
  for (const GameEntry& e : entries_) {
    csv += std::to_string(e.id) + "," + CsvField(e.date);
    // The values must follow the column order of the heading above. The int fields are widened
    // because a braced list needs a single type.
    for (const int64_t v : {e.score, e.highestTile, e.moves, int64_t{e.longestChain}, e.seconds, int64_t{e.hints},
                            int64_t{e.hammers}, int64_t{e.undos}, int64_t{e.rescues}, int64_t{e.revives}})
      csv += "," + std::to_string(v);
    csv += "," + CsvField(VerdictName(e.verified)) + "\n";
  }
  return csv;
}
