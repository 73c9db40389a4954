#include "server/Service.h"

#include <httplib.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include <unistd.h>
#include <nlohmann/json.hpp>

#include "server/Secrets.h"
#include "server/Validation.h"

namespace leaderboard {
namespace {

using nlohmann::json;

constexpr int kRequestThreads = 32;

void Answer(httplib::Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& message) {
  Answer(res, status, json{{"error", message}});
}

// When the request began, for its log line.
thread_local std::chrono::steady_clock::time_point requestStart;

std::string UtcNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t t = std::chrono::system_clock::to_time_t(now);
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm tm{};
  gmtime_r(&t, &tm);
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday,
                tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(ms));
  return buf;
}

// Whole decimal number within 1..kMaxLimit, or -1.
int ParseLimit(const std::string& s) {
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
  out.push_back('}');
}

}  // namespace

// The library's server, with a way to close a socket it bound but never
// listened on (a Stop before Run).
class LeaderboardServer::Http : public httplib::Server {
 public:
  void CloseBound() {
    const socket_t s = svr_sock_.exchange(INVALID_SOCKET);
    if (s != INVALID_SOCKET) ::close(s);
  }
};

int64_t SystemMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

LeaderboardServer::LeaderboardServer(Store& store, ServiceOptions options)
    : http_(std::make_unique<Http>()), store_(store), options_(std::move(options)) {
  if (!options_.nowMs) options_.nowMs = SystemMs;
  Install();
}

LeaderboardServer::~LeaderboardServer() {
  Stop();
  http_->CloseBound();
}

int LeaderboardServer::Bind(const std::string& address, int port) {
  if (port == 0) return http_->bind_to_any_port(address);
  return http_->bind_to_port(address, port) ? port : -1;
}

bool LeaderboardServer::Run() {
  runState_ = kStarting;
  bool ok = true;
  if (!stopRequested_) ok = http_->listen_after_bind();
  http_->CloseBound();
  runState_ = kDone;
  return ok;
}

void LeaderboardServer::Stop() {
  stopRequested_ = true;
  // The library's stop does nothing until its loop has begun: a Run that is
  // starting is stopped again until it has ended.
  while (runState_ == kStarting) {
    http_->stop();
    std::this_thread::yield();
  }
}

void LeaderboardServer::Install() {
  httplib::Server& http = *http_;
  http.new_task_queue = [] { return new httplib::ThreadPool(kRequestThreads); };
  http.set_payload_max_length(kMaxBodyBytes);
  // An answer goes out in two writes (head, then body): without this the
  // second waits for the client's delayed acknowledgement, 40 ms an answer.
  http.set_tcp_nodelay(true);
  http.set_keep_alive_max_count(1000);
  http.set_read_timeout(10, 0);
  http.set_write_timeout(10, 0);

  // The web build's page lives at another origin: every answer may be read
  // there, and the browser's check before an upload (which carries a token
  // and a JSON body) is answered. The token travels in a header, never in a
  // cookie, so an answer open to any page gives no page a player's rights.
  http.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
  http.Options(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
    res.status = 204;
    res.set_header("Access-Control-Allow-Methods", "GET, POST, PUT, OPTIONS");
    res.set_header("Access-Control-Allow-Headers", "Authorization, Content-Type, Accept");
    res.set_header("Access-Control-Max-Age", "86400");
  });

  http.set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
    requestStart = std::chrono::steady_clock::now();
    return httplib::Server::HandlerResponse::Unhandled;
  });
  // Answers the library makes itself (no route, a body too large) get a
  // message like every other refusal.
  http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (!res.body.empty()) return;
    if (res.status == 413)
      Refuse(res, 413, "the request body is larger than 4096 bytes");
    else if (res.status == 404)
      Refuse(res, 404, "no such resource");
    else
      Refuse(res, res.status, "the request was refused");
  });
  http.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
    Refuse(res, 500, "internal error");
  });
  http.set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    if (!options_.log) return;
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - requestStart).count();
    // The path and query hold no secret; headers (the token) are never logged.
    const std::string& target = req.target.empty() ? req.path : req.target;
    char tail[64];
    std::snprintf(tail, sizeof tail, " %d %.1fms", res.status, ms);
    options_.log(UtcNow() + " " + req.remote_addr + " " + req.method + " " + target + tail);
  });

  http.Get("/healthz", [this](const httplib::Request&, httplib::Response& res) {
    if (store_.Healthy())
      Answer(res, 200, json{{"status", "ok"}, {"storage", store_.Kind()}});
    else
      Refuse(res, 503, "storage unavailable");
  });

  http.Post("/v1/players", [this](const httplib::Request&, httplib::Response& res) {
    try {
      const std::string id = NewPlayerId(), token = NewToken();
      store_.CreatePlayer(id, TokenHash(token), options_.nowMs());
      Answer(res, 201, json{{"playerId", id}, {"token", token}});
    } catch (const StoreError&) {
      Refuse(res, 503, "storage unavailable");
    }
  });

  http.Put(R"(/v1/boards/([^/]+)/entries/([^/]+))", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1], playerId = req.matches[2];
    if (!IsBoardKey(board)) return Refuse(res, 400, "the board key must be 64 lower-case hexadecimal digits");
    const std::string auth = req.get_header_value("Authorization");
    const std::string bearer = "Bearer ";
    if (auth.compare(0, bearer.size(), bearer) != 0)
      return Refuse(res, 401, "an Authorization: Bearer token is required");
    const std::string token = auth.substr(bearer.size());
    try {
      std::optional<std::string> owner;
      if (IsTokenForm(token)) owner = store_.PlayerByTokenHash(TokenHash(token));
      if (!owner) return Refuse(res, 401, "the token is not valid");
      if (*owner != playerId) return Refuse(res, 403, "the token belongs to another player");

      const json body = json::parse(req.body, nullptr, false);
      if (body.is_discarded() || !body.is_object())
        return Refuse(res, 400, "the body must be a JSON object with \"name\" and \"score\"");
      if (!body.contains("name")) return Refuse(res, 400, "\"name\" is missing");
      if (!body.contains("score")) return Refuse(res, 400, "\"score\" is missing");
      if (auto why = CheckName(body["name"])) return Refuse(res, 400, *why);
      if (auto why = CheckScore(body["score"])) return Refuse(res, 400, *why);

      std::string address = req.remote_addr;
      if (options_.trustForwardedFor && req.has_header("X-Forwarded-For")) {
        const std::string f = req.get_header_value("X-Forwarded-For");
        const size_t comma = f.rfind(',');
        address = f.substr(comma == std::string::npos ? 0 : comma + 1);
        while (!address.empty() && address.front() == ' ') address.erase(0, 1);
      }
      const int64_t now = options_.nowMs();
      std::vector<RateRule> rules;
      const RateLimits& l = options_.limits;
      if (l.playerPerMinute > 0) rules.push_back({"player:" + playerId, l.playerBurst, l.playerPerMinute / 60.0});
      if (l.addressPerMinute > 0) rules.push_back({"address:" + address, l.addressBurst, l.addressPerMinute / 60.0});
      const std::optional<UploadResult> r =
          store_.Upload(board, playerId, body["name"].get<std::string>(), body["score"].get<int64_t>(), now, rules);
      if (!r) {
        res.set_header("Retry-After", "6");
        return Refuse(res, 429, "too many uploads; try again later");
      }
      Answer(res, 200, json{{"rank", r->rank}, {"score", r->best}});
    } catch (const StoreError&) {
      Refuse(res, 503, "storage unavailable");
    }
  });

  http.Get(R"(/v1/boards/([^/]+)/entries)", [this](const httplib::Request& req, httplib::Response& res) {
    const std::string board = req.matches[1];
    if (!IsBoardKey(board)) return Refuse(res, 400, "the board key must be 64 lower-case hexadecimal digits");
    int limit = kDefaultLimit;
    if (req.has_param("limit")) {
      limit = ParseLimit(req.get_param_value("limit"));
      if (limit < 0) return Refuse(res, 400, "\"limit\" must be a whole number from 1 to 1000");
    }
    std::string around;
    if (req.has_param("around")) {
      around = req.get_param_value("around");
      if (!IsPlayerId(around)) return Refuse(res, 400, "\"around\" must be a player id");
    }
    try {
      const std::vector<Row> top = store_.Top(board, limit);
      std::optional<Row> own;
      if (!around.empty()) {
        own = store_.RowOf(board, around);
        if (own && own->rank <= static_cast<int64_t>(top.size())) own.reset();
      }
      std::string body = "{\"entries\":[";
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
      res.status = 200;
      res.set_content(std::move(body), "application/json");
    } catch (const StoreError&) {
      Refuse(res, 503, "storage unavailable");
    }
  });
}

}  // namespace leaderboard
