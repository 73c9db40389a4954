/*
 * Accepts connections on a TCP port and a Unix socket and carries each through a loop of
 * callbacks: wait for bytes, read the head, choose the route, read the body, hand the request to a
 * worker, write the answer, wait again. Impl owns the listeners, the worker pool and the table of
 * live sessions, which threads share under mutex_. A Session lives as long as some pending
 * callback holds its shared pointer, and its callbacks run on a strand of its own, so they never
 * overlap. Bind or BindControl has to succeed before Run, which returns once no work is left.
 */
#include "server/HttpServer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cstdio>
#include <limits>
#include <mutex>
#include <optional>
#include <strings.h>
#include <thread>
#include <unordered_map>

#include "server/Metrics.h"

namespace leaderboard {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using local = asio::local::stream_protocol;
using Clock = std::chrono::steady_clock;

namespace {

// OnHead's 431 message spells this number out, so the two change together.
constexpr size_t kHeadLimit = 8192;

std::string Trim(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && (s[a] == ' ' || s[a] == '\t')) ++a;
  while (b > a && (s[b - 1] == ' ' || s[b - 1] == '\t')) --b;
  return s.substr(a, b - a);
}

// The -1 for anything but a hex digit lets Decode tell an escape from a plain '%'.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes form encoding: "%41" becomes 'A' (4 * 16 + 1 = 65) and '+' a space. A '%' without two hex
// digits after it is copied as it stands, so malformed input does not fail.
std::string Decode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out.push_back(' ');
    } else if (s[i] == '%' && i + 2 < s.size() && HexValue(s[i + 1]) >= 0 && HexValue(s[i + 2]) >= 0) {
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      // With the loop's own ++i this passes all three characters of the escape.
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

// The message goes in as it is, so it must hold nothing that JSON needs escaped.
std::string JsonError(const std::string& message) { return "{\"error\":\"" + message + "\"}"; }

// The key for the per-address limit as well as the name in the log. An IPv4 client seen through an
// IPv6 socket is written in its plain IPv4 form, so it has one key either way; "-" stands for a
// peer that can no longer be asked.
std::string PeerOf(const tcp::socket& s) {
  boost::system::error_code ec;
  const auto ep = s.remote_endpoint(ec);
  if (ec) return "-";
  const auto a = ep.address();
  if (a.is_v6() && a.to_v6().is_v4_mapped()) return asio::ip::make_address_v4(asio::ip::v4_mapped, a.to_v6()).to_string();
  return a.to_string();
}
std::string PeerOf(const local::socket&) { return "local"; }

}  // namespace

std::string HttpRequest::Header(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return v;
  return "";
}

// Tells an absent header from one sent empty; Header gives "" for both.
bool HttpRequest::HasHeader(const std::string& name) const {
  for (const auto& [k, v] : headers)
    if (strcasecmp(k.c_str(), name.c_str()) == 0) return true;
  return false;
}

// The first part whose decoded key matches wins: in "?a=1&b=x%20y" the key b gives "x y", and a
// bare "b" gives "". Without a match `value` is left untouched.
bool HttpRequest::Query(const std::string& key, std::string& value) const {
  const size_t q = head.target.find('?');
  if (q == std::string::npos) return false;
  const std::string query = head.target.substr(q + 1);
  size_t at = 0;
  while (at <= query.size()) {
    size_t end = query.find('&', at);
    if (end == std::string::npos) end = query.size();
    const std::string part = query.substr(at, end - at);
    const size_t eq = part.find('=');
    if (Decode(part.substr(0, eq)) == key) {
      value = eq == std::string::npos ? "" : Decode(part.substr(eq + 1));
      return true;
    }
    at = end + 1;
  }
  return false;
}

// A base that is not a template, so that one table can hold the sessions of both protocols.
class SessionBase {
 public:
  virtual ~SessionBase() = default;
  virtual void Shutdown() = 0;
};

class HttpServer::Impl {
 public:
  // Members are initialised in the order of their declaration: options_ must stay ahead of ioc_
  // and workers_, which take their thread counts from it, and ioc_ ahead of acceptors_.
  Impl(HttpServerOptions options, Hooks hooks, Metrics& metrics)
      : options_(std::move(options)),
        hooks_(std::move(hooks)),
        metrics_(metrics),
        ioc_(options_.ioThreads),
        workers_(static_cast<size_t>(options_.workers)),
        acceptors_(asio::make_strand(ioc_)) {}
  // The workers are joined while the hooks and the io_context they use still exist. controlPath_
  // is set only when BindControl succeeds, so a failed one does not remove the socket file of a
  // service that is running.
  ~Impl() {
    Stop();
    workers_.join();
    if (!controlPath_.empty()) ::unlink(controlPath_.c_str());
  }

  int Bind(const std::string& address, int port) {
    boost::system::error_code ec;
    const auto ip = asio::ip::make_address(address, ec);
    if (ec) return -1;
    tcp::endpoint ep(ip, static_cast<unsigned short>(port));
    auto a = std::make_unique<tcp::acceptor>(acceptors_);
    a->open(ep.protocol(), ec);
    if (ec) return -1;
    // SO_REUSEADDR only (past a closed service's TIME_WAIT); never
    // SO_REUSEPORT, with which a second service would share the port.
    a->set_option(asio::socket_base::reuse_address(true), ec);
    a->bind(ep, ec);
    if (ec) return -1;
    a->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return -1;
    // Asked of the socket, not taken from the argument: for port 0 the system has picked the
    // number.
    const int bound = a->local_endpoint(ec).port();
    if (ec) return -1;
    tcp_ = std::move(a);
    return bound;
  }

  bool BindControl(const std::string& path, std::string* error) {
    boost::system::error_code ec;
    {
      // A socket file nobody listens on is left from a service that ended.
      local::socket probe(ioc_);
      probe.connect(local::endpoint(path), ec);
      if (!ec) {
        if (error) *error = path + " is in use by another leaderboard service";
        return false;
      }
    }
    ::unlink(path.c_str());
    auto a = std::make_unique<local::acceptor>(acceptors_);
    a->open(local::endpoint(path).protocol(), ec);
    if (!ec) a->bind(local::endpoint(path), ec);
    // The mode is set between bind and listen. Before listen no client can connect, so none gets
    // in under whatever mode bind gave the file.
    if (!ec && ::chmod(path.c_str(), 0600) != 0) ec = boost::system::error_code(errno, boost::system::system_category());
    if (!ec) a->listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
      if (error) *error = "cannot listen on " + path + ": " + ec.message();
      return false;
    }
    control_ = std::move(a);
    controlPath_ = path;
    return true;
  }

  // The calling thread is one of the I/O threads, so ioThreads = 2 starts just one more. The
  // io_context runs out of work when the listeners are closed, the sessions have ended and no
  // worker holds a guard.
  bool Run() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // A Stop that came before Run has only set stopping_, so the listeners are closed here and
      // the result is true; with nothing bound it is false.
      if (stopping_ || (!tcp_ && !control_)) {
        CloseAcceptors();
        return !stopping_ ? false : true;
      }
      running_ = true;
      // Posted under the lock, on the strand where Stop posts its close: a Stop that sees running_
      // comes later in that queue, so it cannot close the listeners before accepting has started.
      asio::post(acceptors_, [this] {
        if (tcp_) Accept(*tcp_);
        if (control_) Accept(*control_);
      });
    }
    std::vector<std::thread> threads;
    for (int i = 1; i < options_.ioThreads; ++i) threads.emplace_back([this] { ioc_.run(); });
    ioc_.run();
    for (auto& t : threads) t.join();
    return true;
  }

  void Stop() {
    // Declared outside the lock's scope: if one of these pointers turns out to be the last, the
    // session's destructor calls Forget, which takes mutex_ again and would deadlock inside it.
    std::vector<std::shared_ptr<SessionBase>> live;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (stopping_) return;
      // From here on Admit refuses, so the sessions gathered below are all there will be.
      stopping_ = true;
      if (!running_) return;
      for (auto& [id, weak] : sessions_)
        if (auto s = weak.lock()) live.push_back(std::move(s));
    }
    asio::post(acceptors_, [this] { CloseAcceptors(); });
    for (auto& s : live) s->Shutdown();
  }

  template <class Protocol>
  void Accept(asio::basic_socket_acceptor<Protocol>& acceptor);

  // Counts a new connection in; false when it must be closed at once.
  bool Admit(uint64_t& id, const std::string& peer, bool control, std::weak_ptr<SessionBase> session) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (stopping_) return false;
    // Control connections skip both limits, so the operator gets in when the service is full. They
    // still enter sessions_ and count towards the total that clients are held to.
    if (!control) {
      if (static_cast<int>(sessions_.size()) >= options_.maxConnections) {
        ++metrics_.refusedAtCapacity;
        return false;
      }
      int& n = perAddress_[peer];
      if (options_.connectionsPerAddress > 0 && n >= options_.connectionsPerAddress) {
        ++metrics_.refusedForAddress;
        return false;
      }
      ++n;
    }
    // Ids begin at 1, which leaves 0 to mean "never admitted": Forget then takes back nothing that
    // was not counted.
    id = ++nextId_;
    sessions_.emplace(id, std::move(session));
    ++metrics_.openConnections;
    return true;
  }
  // Undoes Admit when the session is destroyed. An address whose count falls to 0 leaves the map,
  // which therefore grows with the open connections and not with every address ever seen.
  void Forget(uint64_t id, const std::string& peer, bool control) {
    if (id == 0) return;  // never admitted
    std::lock_guard<std::mutex> lock(mutex_);
    sessions_.erase(id);
    --metrics_.openConnections;
    if (!control) {
      auto it = perAddress_.find(peer);
      if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
    }
  }
  bool Stopping() {
    std::lock_guard<std::mutex> lock(mutex_);
    return stopping_;
  }

  // Closing ends a pending accept with operation_aborted, on which Accept starts no further one.
  void CloseAcceptors() {
    boost::system::error_code ec;
    if (tcp_) tcp_->close(ec);
    if (control_) control_->close(ec);
  }

  HttpServerOptions options_;
  Hooks hooks_;
  Metrics& metrics_;
  asio::io_context ioc_;
  asio::thread_pool workers_;
  asio::strand<asio::io_context::executor_type> acceptors_;
  std::unique_ptr<tcp::acceptor> tcp_;
  std::unique_ptr<local::acceptor> control_;
  std::string controlPath_;
  std::mutex mutex_;
  bool stopping_ = false, running_ = false;
  uint64_t nextId_ = 0;
  // Weak pointers, so that the table does not keep a finished session alive.
  std::unordered_map<uint64_t, std::weak_ptr<SessionBase>> sessions_;
  std::unordered_map<std::string, int> perAddress_;
};

namespace {

template <class Protocol>
class Session : public SessionBase, public std::enable_shared_from_this<Session<Protocol>> {
 public:
  using Socket = typename Protocol::socket;
  Session(HttpServer::Impl& server, Socket socket, std::string peer, bool control)
      : server_(server), stream_(std::move(socket)), peer_(std::move(peer)), control_(control) {}
  ~Session() override { server_.Forget(id_, peer_, control_); }
  // weak_from_this gives a usable pointer only once a shared_ptr owns the session, so this cannot
  // be done in the constructor.
  bool Admit() { return server_.Admit(id_, peer_, control_, this->weak_from_this()); }

  // Accept calls this on the listeners' strand; the dispatch moves the work to the connection's
  // own.
  void Start() {
    asio::dispatch(stream_.get_executor(), [self = this->shared_from_this()] { self->WaitForRequest(); });
  }

  // Comes from the thread that called Stop, so the flags are left to the connection's strand.
  void Shutdown() override {
    asio::post(stream_.get_executor(), [self = this->shared_from_this()] {
      self->closing_ = true;
      // A request being answered keeps its connection until its answer is
      // written; every other wait ends now.
      if (!self->busy_) self->Close();
    });
  }

 private:
  void WaitForRequest() {
    busy_ = false;
    if (closing_) return Close();
    // A client may send its next request before the last is answered. Those bytes are already in
    // the buffer, and waiting on the socket for them could last until the idle deadline.
    if (buffer_.size() > 0) return ReadHead();
    stream_.expires_after(server_.options_.idleTimeout);
    stream_.async_read_some(buffer_.prepare(4096),
                            [self = this->shared_from_this()](beast::error_code ec, size_t n) {
                              if (ec) return self->Close();
                              self->buffer_.commit(n);
                              self->ReadHead();
                            });
  }

  // Clears what the previous request left, so that a head that cannot be read is reported with "-"
  // and the peer's address instead of the last request's values.
  void ReadHead() {
    start_ = Clock::now();
    head_ = HttpHead{};
    route_ = Route{};
    client_.clear();
    headParser_.emplace();
    headParser_->header_limit(kHeadLimit);
    // The route sets the limit, once known (boost::none would refuse every
    // length here: Beast compares a length with it as with a number).
    headParser_->body_limit(std::numeric_limits<std::uint64_t>::max());
    stream_.expires_after(server_.options_.headTimeout);
    http::async_read_header(stream_, buffer_, *headParser_,
                            [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnHead(ec); });
  }

  void OnHead(beast::error_code ec) {
    if (ec) {
      // Beast has closed the socket when it reports a timeout, so no answer can be sent: the 408
      // appears in the metrics and the log alone.
      if (ec == beast::error::timeout) {
        ++server_.metrics_.headTimeouts;
        Report(408, "");
        return Close();
      }
      // The client left or the connection was closed here; there is nobody to answer, and nothing
      // is reported.
      if (ec == http::error::end_of_stream || ec == asio::error::operation_aborted || ec == asio::error::eof ||
          ec == asio::error::connection_reset)
        return Close();
      if (ec == http::error::header_limit) return Refuse(431, "the request head is larger than 8192 bytes");
      return Refuse(400, "the request could not be read: " + ec.message());
    }
    const auto& req = headParser_->get();
    // Copied into strings, because the parser they point into is moved from below.
    head_.method = std::string(req.method_string());
    head_.target = std::string(req.target());
    head_.path = head_.target.substr(0, head_.target.find('?'));
    head_.control = control_;
    client_ = ClientOf(req);
    route_ = server_.hooks_.route(head_);
    keepAlive_ = req.keep_alive();
    const std::string tooLarge = "the request body is larger than " + std::to_string(route_.bodyLimit) + " bytes";
    // A declared length over the limit is refused before any body is read. A chunked body declares
    // none and meets the same limit in OnBody.
    if (req.has_content_length() && headParser_->content_length() && *headParser_->content_length() > route_.bodyLimit)
      return Refuse(413, tooLarge);
    // The parser takes a new body type together with the head it has read. This works only while
    // no part of the body has been parsed.
    parser_.emplace(std::move(*headParser_));
    headParser_.reset();
    parser_->body_limit(route_.bodyLimit);
    const bool expects = beast::iequals(parser_->get()[http::field::expect], "100-continue");
    // Such a client holds its body back until it is told to go on. It hears so only after the size
    // check, so a body too large need not be sent at all.
    if (expects && !parser_->is_done()) {
      auto cont = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
      stream_.expires_after(server_.options_.writeTimeout);
      http::async_write(stream_, *cont, [self = this->shared_from_this(), cont](beast::error_code e, size_t) {
        if (e) return self->Close();
        self->ReadBody();
      });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    if (parser_->is_done()) return OnBody({});  // no body
    stream_.expires_after(server_.options_.bodyTimeout);
    http::async_read(stream_, buffer_, *parser_,
                     [self = this->shared_from_this()](beast::error_code ec, size_t) { self->OnBody(ec); });
  }

  void OnBody(beast::error_code ec) {
    if (ec) {
      if (ec == http::error::body_limit)
        return Refuse(413, "the request body is larger than " + std::to_string(route_.bodyLimit) + " bytes");
      if (ec == beast::error::timeout) {
        Report(408, "");
        return Close();
      }
      if (ec == asio::error::operation_aborted || ec == http::error::end_of_stream || ec == asio::error::eof ||
          ec == http::error::partial_message || ec == asio::error::connection_reset)
        return Close();
      return Refuse(400, "the request body could not be read: " + ec.message());
    }
    auto message = parser_->release();
    parser_.reset();
    auto request = std::make_shared<HttpRequest>();
    request->head = head_;
    request->client = client_;
    for (const auto& f : message)
      request->headers.emplace_back(std::string(f.name_string()), std::string(f.value()));
    request->body = std::move(message.body());
    // From here until the answer is written Shutdown leaves the connection open.
    busy_ = true;
    // The body's deadline must not run on while a worker is at the request.
    stream_.expires_never();
    // The answer comes from a worker; the work guard keeps the I/O threads
    // running for it, even when no socket waits.
    asio::post(server_.workers_, [self = this->shared_from_this(), request,
                                  guard = asio::make_work_guard(server_.ioc_)] {
      HttpResponse r;
      try {
        // Reading route_ off the strand works because no read is pending while busy_ is set, so
        // nothing replaces it.
        r = self->server_.hooks_.handle(*request, self->route_);
      } catch (const std::exception&) {
        r = HttpResponse{500, JsonError("internal error")};
      }
      // The worker does not touch the stream; the answer is written on the connection's strand.
      asio::post(self->stream_.get_executor(), [self, r = std::move(r)]() mutable { self->Write(std::move(r)); });
    });
  }

  // Lines "a, b" and "c" join to "a, b,c" and give "c". Empty entries are passed over, and when
  // none is left the socket's peer is used.
  template <class Message>
  std::string ClientOf(const Message& req) const {
    if (!server_.options_.trustForwardedFor) return peer_;
    // Every X-Forwarded-For line, in order, is one list; the last address
    // is the one the trusted proxy added (the ones before it the client
    // may have written itself).
    std::string all;
    for (const auto& f : req) {
      if (!beast::iequals(f.name_string(), "X-Forwarded-For")) continue;
      if (!all.empty()) all.push_back(',');
      all += std::string(f.value());
    }
    std::string last;
    size_t at = 0;
    while (at <= all.size()) {
      size_t comma = all.find(',', at);
      if (comma == std::string::npos) comma = all.size();
      const std::string part = Trim(all.substr(at, comma - at));
      if (!part.empty()) last = part;
      at = comma + 1;
    }
    return last.empty() ? peer_ : last;
  }

  // Refuses a request before it reaches a route, and closes the connection:
  // what follows on it cannot be told from the rest of this one.
  void Refuse(int status, const std::string& message) {
    keepAlive_ = false;
    // Keeps Shutdown from cutting off the refusal while it is being written.
    busy_ = true;
    Write(HttpResponse{status, JsonError(message)});
  }

  void Write(HttpResponse r) {
    // Kept in a member because async_write only refers to the message, which must last until its
    // callback.
    res_ = std::make_shared<http::response<http::string_body>>(static_cast<http::status>(r.status), 11);
    res_->set(http::field::server, "cindral-leaderboard");
    res_->set(http::field::access_control_allow_origin, "*");
    if (!r.body.empty() || r.status != 204) res_->set(http::field::content_type, r.contentType);
    // Set after the defaults, so a handler's header replaces one of the same name.
    for (const auto& [k, v] : r.headers) res_->set(k, v);
    res_->body() = std::move(r.body);
    res_->keep_alive(keepAlive_ && !closing_ && !server_.Stopping());
    // Derives Content-Length from the body, so it has to follow the assignment of the body.
    res_->prepare_payload();
    // Counted and logged as it goes out: whoever has the answer finds it
    // in the metrics and the log.
    Report(r.status, route_.name);
    stream_.expires_after(server_.options_.writeTimeout);
    http::async_write(stream_, *res_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
      // Read before the reset below. A Shutdown that comes during the write is not in this flag;
      // WaitForRequest sees closing_ and closes.
      const bool again = !ec && self->res_->keep_alive();
      self->res_.reset();
      if (!again) return self->Close();
      self->WaitForRequest();
    });
  }

  // An empty route is counted as "refused"; a 413 keeps its route's name, since the route was
  // chosen by then. The log gets milliseconds and the metrics seconds: 250 ms goes in as 0.25.
  void Report(int status, const std::string& route) {
    Finished f;
    f.client = client_.empty() ? peer_ : client_;
    f.method = head_.method.empty() ? "-" : head_.method;
    f.target = head_.target.empty() ? "-" : head_.target;
    f.route = route.empty() ? "refused" : route;
    f.status = status;
    f.ms = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    server_.metrics_.Request(f.route, status, f.ms / 1000.0);
    if (server_.hooks_.finished) server_.hooks_.finished(f);
  }

  // Starts no new callback, so the session is destroyed when its last holder lets go. With busy_
  // set, a later Shutdown does not close it again.
  void Close() {
    busy_ = true;  // nothing more is read
    beast::error_code ec;
    stream_.socket().shutdown(asio::socket_base::shutdown_both, ec);
    stream_.close();
  }

  HttpServer::Impl& server_;
  beast::basic_stream<Protocol> stream_;
  uint64_t id_ = 0;
  std::string peer_;
  bool control_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::empty_body>> headParser_;
  std::optional<http::request_parser<http::string_body>> parser_;
  std::shared_ptr<http::response<http::string_body>> res_;
  HttpHead head_;
  Route route_;
  std::string client_;
  Clock::time_point start_ = Clock::now();
  bool keepAlive_ = true, busy_ = false, closing_ = false;
};

}  // namespace

// Defined after Session because it creates one. A single accept waits on each listener, and the
// next begins when this connection has been admitted or dropped.
template <class Protocol>
void HttpServer::Impl::Accept(asio::basic_socket_acceptor<Protocol>& acceptor) {
  acceptor.async_accept(asio::make_strand(ioc_), [this, &acceptor](beast::error_code ec, typename Protocol::socket s) {
    if (ec == asio::error::operation_aborted || !acceptor.is_open()) return;
    if (ec) {
      // Out of descriptors, most likely: wait a little instead of spinning.
      auto timer = std::make_shared<asio::steady_timer>(acceptors_, std::chrono::milliseconds(50));
      timer->async_wait([this, &acceptor, timer](beast::error_code) {
        if (acceptor.is_open()) Accept(acceptor);
      });
      return;
    }
    constexpr bool control = std::is_same_v<Protocol, local>;
    if constexpr (!control) {
      beast::error_code ignored;
      s.set_option(tcp::no_delay(true), ignored);
    }
    std::string peer = PeerOf(s);
    auto session = std::make_shared<Session<Protocol>>(*this, std::move(s), std::move(peer), control);
    // One refused is closed as it goes.
    if (session->Admit()) session->Start();
    Accept(acceptor);
  });
}

HttpServer::HttpServer(HttpServerOptions options, Hooks hooks, Metrics& metrics)
    : impl_(std::make_unique<Impl>(std::move(options), std::move(hooks), metrics)) {}
// Defined here, where Impl is complete, as unique_ptr needs to delete it. Run must have returned
// by then.
HttpServer::~HttpServer() = default;
int HttpServer::Bind(const std::string& address, int port) { return impl_->Bind(address, port); }
bool HttpServer::BindControl(const std::string& path, std::string* error) { return impl_->BindControl(path, error); }
bool HttpServer::Run() { return impl_->Run(); }
void HttpServer::Stop() { impl_->Stop(); }

}  // namespace leaderboard
