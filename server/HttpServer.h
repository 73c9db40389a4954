// An event-driven HTTP/1.1 server for the leaderboard service, over Asio
// and Beast: a few threads wait on every socket at once, so an idle or slow
// connection costs a file descriptor and a few kilobytes, never a thread.
// Requests whose head and body have arrived go to a pool of worker threads
// (the storage's calls block), and their answers back to the connection.
//
// A request is read in steps, each with its limit: the wait for its first
// byte (the idle deadline of a kept-alive connection), its whole head (one
// deadline from that first byte, however slowly it trickles), then its
// body, whose size limit the route chosen from the head decides before a
// byte of it is read, whatever its framing (Content-Length or chunked).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace leaderboard {

class Metrics;

// What the server has read of a request before its body.
struct HttpHead {
  std::string method;
  std::string target;  // path and query, as sent
  std::string path;    // the target up to '?'
  bool control = false;  // came through the operator's control socket
};

struct HttpRequest {
  HttpHead head;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  // The client's address: the socket's peer, or behind a trusted proxy the
  // address the proxy added to X-Forwarded-For.
  std::string client;
  // The value of the first header of this name (case-insensitive), or "".
  std::string Header(const std::string& name) const;
  bool HasHeader(const std::string& name) const;
  // The query's value for `key` (percent-decoded), or nullopt.
  bool Query(const std::string& key, std::string& value) const;
};

struct HttpResponse {
  HttpResponse() = default;
  HttpResponse(int s, std::string b) : status(s), body(std::move(b)) {}
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

// How the server treats a request, chosen from its head alone.
struct Route {
  std::string name;          // for the metrics ("upload", "read", ...)
  size_t bodyLimit = 0;      // the largest body accepted, in bytes
};

struct HttpServerOptions {
  // Threads that wait on the sockets, and threads that answer requests.
  int ioThreads = 2;
  int workers = 64;
  // Every connection at once, and from one client address (0: no limit
  // per address); connections past either are closed as they arrive.
  int maxConnections = 20000;
  int connectionsPerAddress = 256;
  // A kept-alive connection may wait this long for its next request; a
  // request's whole head must arrive within `headTimeout` of its first
  // byte, and its body within `bodyTimeout` of its head.
  std::chrono::milliseconds idleTimeout{60'000};
  std::chrono::milliseconds headTimeout{10'000};
  std::chrono::milliseconds bodyTimeout{10'000};
  std::chrono::milliseconds writeTimeout{10'000};
  // Behind a load balancer the client's address is the last one in
  // X-Forwarded-For (every line of it read as one list).
  bool trustForwardedFor = false;
};

// One answered (or refused) request, for the log and the metrics.
struct Finished {
  std::string client, method, target, route;
  int status = 0;
  double ms = 0;
};

class HttpServer {
 public:
  struct Hooks {
    // Chooses the route from the head (on an I/O thread: must not block).
    std::function<Route(const HttpHead&)> route;
    // Answers a whole request (on a worker thread).
    std::function<HttpResponse(const HttpRequest&, const Route&)> handle;
    // Called once per request, answered or refused.
    std::function<void(const Finished&)> finished;
  };

  HttpServer(HttpServerOptions options, Hooks hooks, Metrics& metrics);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Listens on `address`; port 0 takes a free one. The port, or -1 when it
  // cannot be had (another program listening there included).
  int Bind(const std::string& address, int port);
  // Listens on a Unix socket at `path` (mode 0600) for the operator's
  // commands; requests through it are marked `control`.
  bool BindControl(const std::string& path, std::string* error);
  // Serves until Stop; false when nothing was bound.
  bool Run();
  // Stops taking connections, closes the ones waiting for a request, and
  // ends Run once every request in progress has its answer. Any thread may
  // call it, before or during Run.
  void Stop();

  class Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace leaderboard
