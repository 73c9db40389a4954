/*
 * Turns HTTP requests into calls on the Store and their results into JSON. RouteOf picks a route
 * and its body limit from the request's head, and Handle dispatches on the route's name. An upload
 * passes its checks in order: the token and its owner, the fields, the replay, and last the store,
 * which applies the rate limits and the order of games. A StoreError while registering, uploading
 * or reading becomes a 503 through Unavailable. Registrations and uploads that reach the store
 * also drive the pruning of rate buckets.
 */
#include "server/Service.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "server/Admin.h"
#include "server/Log.h"
#include "server/ReplayCheck.h"
#include "server/Secrets.h"
#include "server/Validation.h"

namespace leaderboard {
namespace {

using nlohmann::json;

HttpResponse Answer(int status, const json& body) { return HttpResponse{status, body.dump()}; }

HttpResponse Refuse(int status, const std::string& message) { return Answer(status, json{{"error", message}}); }

// Whole decimal number within 1..kMaxLimit, or -1.
int ParseLimit(const std::string& s) {
  // Four digits are enough for 1000 and keep v from overflowing. Leading zeros pass: "0100" reads
  // as 100.
  if (s.empty() || s.size() > 4) return -1;
  int v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v >= 1 && v <= kMaxLimit ? v : -1;
}

// A JSON string of UTF-8 text (names are checked UTF-8 when they arrive).
void AppendString(std::string& out, const std::string& s) {
  static const char* hex = "0123456789abcdef";
  out.push_back('"');
  for (const char ch : s) {
    // Where char is signed, a UTF-8 byte such as 0xC3 is negative: without the cast it would count
    // as below 0x20 and index hex out of range.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c < 0x20 || c == 0x7f) {
      out += "\\u00";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
}

// A board's rows as the answer's text, written directly: the reads are
// most of the service's work, and a JSON document of a hundred objects
// costs more than the database's part.
void AppendRow(std::string& out, const Row& r) {
  out += "{\"rank\":";
  out += std::to_string(r.rank);
  out += ",\"name\":";
  AppendString(out, r.name);
  out += ",\"score\":";
  out += std::to_string(r.score);
  out += r.verified ? ",\"verified\":true}" : ",\"verified\":false}";
}

// The path split at '/', without the empty first part.
std::vector<std::string> Parts(const std::string& path) {
  std::vector<std::string> parts;
  size_t at = 1;
  // With <=, a trailing '/' gives an empty last part: "/v1/boards/K/entries/" has five parts and
  // matches IsEntry, not IsEntries.
  while (at <= path.size()) {
    size_t slash = path.find('/', at);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(at, slash - at));
    at = slash + 1;
  }
  return parts;
}

// The routes: /v1/boards/{key}/entries[/{playerId}] and the fixed ones.
bool IsEntries(const std::vector<std::string>& p) { return p.size() == 4 && p[0] == "v1" && p[1] == "boards" && p[3] == "entries"; }
bool IsEntry(const std::vector<std::string>& p) { return p.size() == 5 && p[0] == "v1" && p[1] == "boards" && p[3] == "entries"; }

Route RouteOf(const HttpHead& h) {
  // Every route of the public API takes a small JSON body at most, but the
  // upload, which carries its game's replay. The limit is set here, before
  // a byte of any body is read.
  if (h.method == "OPTIONS") return {"options", kMaxBodyBytes};
  // Without h.control, /admin falls through to "unknown" and a 404. The method is left for Admin
  // to check.
  if (h.control && h.path == "/admin") return {"admin", kMaxBodyBytes};
  const auto p = Parts(h.path);
  if (h.method == "GET" && h.path == "/healthz") return {"healthz", kMaxBodyBytes};
  if (h.method == "GET" && h.path == "/metrics") return {"metrics", kMaxBodyBytes};
  if (h.method == "POST" && h.path == "/v1/players") return {"register", kMaxBodyBytes};
  if (h.method == "PUT" && IsEntry(p)) return {"upload", kMaxUploadBytes};
  if (h.method == "GET" && IsEntries(p)) return {"read", kMaxBodyBytes};
  return {"unknown", kMaxBodyBytes};
}

}  // namespace

int64_t SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LeaderboardServer::LeaderboardServer(Store& store, ServiceOptions options)
    : store_(store), options_(std::move(options)) {
  if (!options_.nowMs) options_.nowMs = SystemMs;
  HttpServer::Hooks hooks;
  hooks.route = RouteOf;
  hooks.handle = [this](const HttpRequest& req, const Route& route) { return Handle(req, route); };
  hooks.finished = [this](const Finished& f) {
    // Counting by the final status covers every place that answers 429 or 503, and it comes before
    // the return below so that it works without a log.
    if (f.status == 429) ++metrics_.rateLimited;
    if (f.status == 503) ++metrics_.unavailable;
    if (!options_.log) return;
    // The path and query hold no secret; headers (the token) are never logged.
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %.1fms", f.status, f.ms);
    options_.log(UtcNow() + " " + f.client + " " + f.method + " " + f.target + tail);
  };
  http_ = std::make_unique<HttpServer>(options_.http, std::move(hooks), metrics_);
}

// http_ is declared last and so destroyed first, while options_ and metrics_, which its hooks use,
// still exist. The store is held by reference and must outlive the server.
LeaderboardServer::~LeaderboardServer() { Stop(); }

int LeaderboardServer::Bind(const std::string& address, int port) { return http_->Bind(address, port); }
bool LeaderboardServer::BindControl(const std::string& path, std::string* error) {
  return http_->BindControl(path, error);
}
bool LeaderboardServer::Run() { return http_->Run(); }
void LeaderboardServer::Stop() { http_->Stop(); }

// The error's text goes to the log only; the client gets a fixed message. AfterWrite calls this
// just for the counting and the log, and drops the answer.
HttpResponse LeaderboardServer::Unavailable(const char* operation, const StoreError& e) {
  metrics_.StoreError(operation);
  if (options_.log) options_.log(UtcNow() + " storage error (" + operation + "): " + e.what());
  return Refuse(503, "storage unavailable");
}

HttpResponse LeaderboardServer::Handle(const HttpRequest& req, const Route& route) {
  const std::string& name = route.name;
  if (name == "options") {
    // The web build's page lives at another origin: the browser's check
    // before an upload (which carries a token and a JSON body) is
    // answered, and every answer carries Access-Control-Allow-Origin. The
    // token travels in a header, never in a cookie, so an answer open to
    // any page gives no page a player's rights.
    HttpResponse r{204, ""};
    r.headers = {{"Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS"},
                 {"Access-Control-Allow-Headers", "Authorization, Content-Type, Accept"},
                 {"Access-Control-Max-Age", "86400"}};
    return r;
  }
  if (name == "healthz") {
    std::string why;
    if (store_.Healthy(&why)) return Answer(200, json{{"status", "ok"}, {"storage", store_.Kind()}});
    return Unavailable("healthz", StoreError(why));
  }
  if (name == "metrics") {
    HttpResponse r{200, metrics_.Text()};
    r.contentType = "text/plain; version=0.0.4";
    return r;
  }
  if (name == "register") return Register(req);
  const auto p = Parts(req.head.path);
  // RouteOf gives "upload" only to paths of five parts and "read" only to paths of four, so these
  // indexes are in range.
  if (name == "upload") return Upload(req, p[2], p[4]);
  if (name == "read") return Read(req, p[2]);
  if (name == "admin") return Admin(req);
  return Refuse(404, "no such resource");
}

// Lists the buckets a write takes a token from: the player's and the address's for an upload, the
// address's alone for a registration (no player). The key prefixes keep them apart, so uploads do
// not use up an address's registrations. A limit of 0 a minute adds no rule. Rates are per second
// here: 120 a minute becomes 2.
std::vector<RateRule> RulesFor(const RateLimits& l, const std::string* player, const std::string& address) {
  std::vector<RateRule> rules;
  if (player) {
    if (l.playerPerMinute > 0) rules.push_back({"player:" + *player, l.playerBurst, l.playerPerMinute / 60.0});
    if (l.addressPerMinute > 0) rules.push_back({"address:" + address, l.addressBurst, l.addressPerMinute / 60.0});
  } else if (l.registerPerMinute > 0) {
    rules.push_back({"register:" + address, l.registerBurst, l.registerPerMinute / 60.0});
  }
  return rules;
}

// Prunes on each pruneEvery-th call, refused writes included; 0 or less turns it off. The counter
// is atomic, so of several requests at once only one meets the multiple.
void LeaderboardServer::AfterWrite() {
  if (options_.pruneEvery <= 0 || ++writes_ % options_.pruneEvery != 0) return;
  // A bucket untouched for as long as the slowest one takes to fill up
  // from empty is full: removing it changes nothing.
  const RateLimits& l = options_.limits;
  double fullMs = 0;
  // The default limits give 60000, 60000 and 120000 ms, so fullMs is 120000. A limit that is off
  // is passed over, which also avoids dividing by zero.
  for (auto [burst, perMinute] : {std::pair{l.playerBurst, l.playerPerMinute}, {l.addressBurst, l.addressPerMinute},
                                  {l.registerBurst, l.registerPerMinute}})
    if (perMinute > 0) fullMs = std::max(fullMs, std::ceil(burst / perMinute * 60000.0));
  try {
    metrics_.rateBucketsPruned += store_.PruneRateBuckets(options_.nowMs() - static_cast<int64_t>(fullMs) - 1, 1000);
  } catch (const StoreError& e) {
    // Caught here because the callers' own handlers would turn a write already stored into a 503.
    Unavailable("prune", e);
  }
}

// The id and token are drawn before the store applies the limit, and a refusal drops them. The
// store gets the token's hash alone, so the 201 is the one answer that shows the token.
HttpResponse LeaderboardServer::Register(const HttpRequest& req) {
  try {
    const std::string id = NewPlayerId(), token = NewToken();
    const bool stored =
        store_.CreatePlayer(id, TokenHash(token), options_.nowMs(), RulesFor(options_.limits, nullptr, req.client));
    AfterWrite();
    if (!stored) {
      HttpResponse r = Refuse(429, "too many registrations from this address; try again later");
      r.headers.emplace_back("Retry-After", "60");
      return r;
    }
    return Answer(201, json{{"playerId", id}, {"token", token}});
  } catch (const StoreError& e) {
    return Unavailable("register", e);
  }
}

// Identity is settled before the body is parsed or a replay played. Requests refused before
// store_.Upload take no rate tokens and do not count in AfterWrite.
HttpResponse LeaderboardServer::Upload(const HttpRequest& req, const std::string& board, const std::string& playerId) {
  if (!IsBoardKey(board)) return Refuse(400, "the board key must be 64 lower-case hexadecimal digits");
  const std::string auth = req.Header("Authorization");
  const std::string bearer = "Bearer ";
  // Position 0 is valid even in an empty string, so an empty or short header compares unequal
  // instead of throwing.
  if (auth.compare(0, bearer.size(), bearer) != 0) return Refuse(401, "an Authorization: Bearer token is required");
  const std::string token = auth.substr(bearer.size());
  try {
    std::optional<Player> owner;
    // A token of the wrong form is not looked up and ends in the same 401 as an unknown one.
    if (IsTokenForm(token)) owner = store_.PlayerByTokenHash(TokenHash(token));
    if (!owner) return Refuse(401, "the token is not valid");
    if (owner->id != playerId) return Refuse(403, "the token belongs to another player");
    if (owner->banned) return Refuse(403, "this player may not upload");

    const json body = json::parse(req.body, nullptr, false);
    if (body.is_discarded() || !body.is_object())
      return Refuse(400, "the body must be a JSON object with \"name\", \"score\" and \"replay\"");
    if (!body.contains("name")) return Refuse(400, "\"name\" is missing");
    if (!body.contains("score")) return Refuse(400, "\"score\" is missing");
    if (auto why = CheckName(body["name"])) return Refuse(400, *why);
    if (auto why = CheckScore(body["score"])) return Refuse(400, *why);
    // get throws a JSON exception on a value that is not a number, and the handler below catches
    // only StoreError, so CheckScore has to come first. The name depends on CheckName in the same
    // way.
    const int64_t score = body["score"].get<int64_t>();

    UploadClaim claim;
    const auto replay = body.find("replay");
    if (replay != body.end()) {
      if (!replay->is_string()) return Refuse(400, "\"replay\" must be a string: the game's replay as text");
      const auto started = std::chrono::steady_clock::now();
      const ReplayCheck check = CheckReplay(replay->get_ref<const std::string&>(), playerId, score);
      metrics_.ReplayChecked(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
      if (!check.Ok()) {
        metrics_.ReplayRefused(check.reason);
        return Answer(422, check.Body());
      }
      // The game number lets the store tell an older game: once game 7 is taken, game 5 is older,
      // while 7 sent again is not.
      claim = {true, static_cast<int64_t>(check.game)};
    } else if (!options_.unverifiedScores) {
      return Refuse(400, "\"replay\" is missing: this service ranks only the scores of games it can play again");
    }

    const UploadResult r = store_.Upload(board, playerId, body["name"].get<std::string>(), score, claim,
                                         options_.nowMs(), RulesFor(options_.limits, &playerId, req.client));
    AfterWrite();
    if (r.status == UploadResult::Status::RateLimited) {
      HttpResponse refused = Refuse(429, "too many uploads; try again later");
      // At the default 10 uploads a minute, a player's bucket gains a token every 60 / 10 = 6
      // seconds.
      refused.headers.emplace_back("Retry-After", "6");
      return refused;
    }
    // Say the entry holds 900 and its newest game is 7. Game 5 with 800 gets a 200 marked
    // unchanged; game 5 with 950 would raise the entry and gets the 409 below.
    if (r.status == UploadResult::Status::OlderGame && score <= r.best) {
      // An older game that would not raise the entry (the game's RANK
      // sending the best game after a newer one was taken) changes nothing
      // and is no refusal: the entry already holds at least its score.
      const std::optional<Row> row = store_.RowOf(board, playerId);
      // The entry may have been removed since store_.Upload returned; the request then goes on to
      // the 409.
      if (row)
        return Answer(200, json{{"rank", row->rank}, {"score", row->score}, {"verified", row->verified},
                                {"unchanged", true}});
    }
    if (r.status == UploadResult::Status::OlderGame) {
      metrics_.ReplayRefused("older-game");
      return Answer(409, json{{"error", "game " + std::to_string(claim.game) + " is older than game " +
                                            std::to_string(r.lastGame) + ", the newest one taken for this entry"},
                              {"reason", "older-game"},
                              {"lastGame", r.lastGame}});
    }
    // The score is the entry's best after the write, not the one sent: sending 800 to an entry of
    // 900 answers 900.
    return Answer(200, json{{"rank", r.rank}, {"score", r.best}, {"verified", r.verified}});
  } catch (const StoreError& e) {
    return Unavailable("upload", e);
  }
}

HttpResponse LeaderboardServer::Read(const HttpRequest& req, const std::string& board) {
  if (!IsBoardKey(board)) return Refuse(400, "the board key must be 64 lower-case hexadecimal digits");
  int limit = kDefaultLimit;
  std::string value;
  if (req.Query("limit", value)) {
    limit = ParseLimit(value);
    if (limit < 0) return Refuse(400, "\"limit\" must be a whole number from 1 to 1000");
  }
  std::string around;
  if (req.Query("around", around) && !IsPlayerId(around)) return Refuse(400, "\"around\" must be a player id");
  try {
    const std::vector<Row> top = store_.Top(board, limit);
    std::optional<Row> own;
    if (!around.empty()) {
      own = store_.RowOf(board, around);
      // The player's own row is added only when it ranks below the rows already read: of 100 rows,
      // rank 100 is in the list and is dropped here, rank 101 stays. A player without an entry
      // adds nothing.
      if (own && own->rank <= static_cast<int64_t>(top.size())) own.reset();
    }
    std::string body = "{\"entries\":[";
    // An estimate to avoid regrowth: 100 rows reserve 64 + 80 * 101 = 8144 bytes, and longer rows
    // just make the string grow.
    body.reserve(64 + 80 * (top.size() + 1));
    for (size_t i = 0; i < top.size(); ++i) {
      if (i) body.push_back(',');
      AppendRow(body, top[i]);
    }
    if (own) {
      if (!top.empty()) body.push_back(',');
      AppendRow(body, *own);
    }
    body += "]}";
    return HttpResponse{200, std::move(body)};
  } catch (const StoreError& e) {
    return Unavailable("read", e);
  }
}

// The operator's commands, only through the control socket: POST /admin
// with {"args": ["ban", "<player id>"]}; the answer carries the command's
// exit code and output.
HttpResponse LeaderboardServer::Admin(const HttpRequest& req) {
  const json body = json::parse(req.body, nullptr, false);
  // value throws on anything but an object, so is_object must come before it; it also turns away
  // text that did not parse. Missing args become null, which is no array.
  if (req.head.method != "POST" || !body.is_object() || !body.value("args", json()).is_array())
    return Refuse(400, "the body must be {\"args\": [...]}");
  std::vector<std::string> args;
  for (const json& a : body["args"]) {
    if (!a.is_string()) return Refuse(400, "every argument must be a string");
    args.push_back(a.get<std::string>());
  }
  // A command that fails still answers 200, with its failure in exitCode; the 400s above concern
  // the request's form.
  const AdminResult r = RunAdmin(store_, args);
  return Answer(200, json{{"exitCode", r.exitCode}, {"output", r.output}});
}

}  // namespace leaderboard
