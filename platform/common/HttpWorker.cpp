/*
 * Runs HTTP requests through cpp-httplib, either on the calling thread or on one thread per
 * request with the answers collected later. Start lists a request in running_ and spawns its
 * thread, the thread leaves its answer in ready_, and Take hands it on. The answered flag, guarded
 * by mutex_, settles whether the thread, the time limit or the destructor got to a request first,
 * so none is answered twice. Threads pass from unjoined_ to finished_ as they end and are joined
 * by Take or the destructor.
 */
#include "platform/common/HttpWorker.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>

namespace platform::posix {

namespace {

using Clock = std::chrono::steady_clock;

struct Target {
  std::string origin;  // scheme://host[:port]
  std::string path;    // /path?query
};

bool SplitUrl(const std::string& url, Target& t, std::string& error) {
  const size_t scheme = url.find("://");
  if (scheme == std::string::npos) {
    error = "not an absolute address";
    return false;
  }
  const std::string s = url.substr(0, scheme);
  if (s != "http" && s != "https") {
    error = "only http and https addresses are fetched";
    return false;
  }
  // For "http" the colon is at 4, so the search starts at 7, past the two slashes that would match
  // first. An origin of 7 characters then has no host.
  const size_t pathAt = url.find('/', scheme + 3);
  t.origin = url.substr(0, pathAt);
  t.path = pathAt == std::string::npos ? "/" : url.substr(pathAt);
  if (t.origin.size() <= scheme + 3) {
    error = "no host in the address";
    return false;
  }
  return true;
}

// Turns 2.5 into 2 seconds and 500000 microseconds, the pair httplib's timeouts take. Zero and
// negative limits become a millisecond.
std::pair<time_t, long> Split(double seconds) {
  seconds = std::max(0.001, seconds);
  const auto whole = static_cast<time_t>(seconds);
  return {whole, static_cast<long>((seconds - static_cast<double>(whole)) * 1e6)};
}

}  // namespace

// Shared by running_ and the request's thread, which keeps it alive after it has left the list.
// `answered` and `client` are touched only under mutex_; `deadline` is fixed before the thread
// starts.
struct HttpWorker::Request {
  uint64_t id = 0;
  Clock::time_point deadline;
  bool answered = false;  // by its thread or by the time limit
  httplib::Client* client = nullptr;  // while its thread uses it
};

namespace {

HttpResponse Perform(const HttpCall& call, const std::function<void(httplib::Client*)>& clientReady) {
  HttpResponse out;
  Target t;
  if (!SplitUrl(call.url, t, out.error)) return out;
  httplib::Client client(t.origin);
  if (!client.is_valid()) {
    out.error = "cannot reach " + t.origin;
    return out;
  }
  // The limit applies to connecting, reading and writing separately, so a call through Run may
  // take longer in total; only Start adds an overall deadline.
  const auto [sec, usec] = Split(call.timeoutSeconds);
  client.set_connection_timeout(sec, usec);
  client.set_read_timeout(sec, usec);
  client.set_write_timeout(sec, usec);
  client.set_keep_alive(false);
  // A request's head and body are two writes: the body must not wait for
  // the server's delayed acknowledgement of the head.
  client.set_tcp_nodelay(true);
  if (clientReady) clientReady(&client);
  httplib::Request req;
  req.method = call.method;
  req.path = t.path;
  for (const auto& [k, v] : call.headers) req.headers.emplace(k, v);
  req.body = call.body;
  httplib::Result r = client.send(req);
  // The client is a local: the pointer must be withdrawn before it is destroyed, or another thread
  // could stop a dead object.
  if (clientReady) clientReady(nullptr);
  if (!r) {
    const httplib::Error e = r.error();
    out.error = e == httplib::Error::Read || e == httplib::Error::Write ? "timed out or connection lost"
                                                                        : httplib::to_string(e);
    if (e == httplib::Error::ConnectionTimeout) out.error = "timed out";
    return out;
  }
  // Any HTTP status counts as an answer: a 404 arrives with its status and body, not as an error.
  out.status = r->status;
  out.body = r->body;
  return out;
}

}  // namespace

HttpWorker::HttpWorker(std::function<void()> onAnswer) : onAnswer_(std::move(onAnswer)) {}

// Setting `answered` first makes the threads drop their responses and skip onAnswer_.
HttpWorker::~HttpWorker() {
  std::vector<std::thread> threads;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& r : running_) {
      r->answered = true;
      if (r->client) r->client->stop();
    }
  }
  // The threads end once their connections are closed; each moves itself
  // to `finished_` on its way out.
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return running_.empty(); });
  threads = std::move(finished_);
  lock.unlock();
  // A thread that has left running_ may still be in notify_all or onAnswer_, so it is joined
  // before the members go. The lock is released first, in case the callback needs it.
  for (auto& t : threads) t.join();
}

HttpResponse HttpWorker::Run(const HttpCall& call) { return Perform(call, nullptr); }

uint64_t HttpWorker::Start(const HttpCall& call) {
  auto request = std::make_shared<Request>();
  // Held until the thread's handle is in unjoined_: a quick thread must wait here before it looks
  // for itself there.
  std::lock_guard<std::mutex> lock(mutex_);
  request->id = nextId_++;
  request->deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                         std::chrono::duration<double>(std::max(0.001, call.timeoutSeconds)));
  running_.push_back(request);
  std::thread([this, request, call] {
    HttpResponse response = Perform(call, [this, &request](httplib::Client* c) {
      std::lock_guard<std::mutex> l(mutex_);
      request->client = c;
      // Stopped before it began (the worker is closing): close at once.
      if (c && request->answered) c->stop();
    });
    // The socket's own limit and the request's deadline are the same time:
    // a read cut off there is the time limit, whichever noticed it first.
    if (response.status == 0 && response.error == "timed out or connection lost" &&
        Clock::now() >= request->deadline)
      response.error = "timed out";
    bool wake = false;
    {
      std::lock_guard<std::mutex> l(mutex_);
      if (!request->answered) {
        request->answered = true;
        ready_.push_back({request->id, std::move(response)});
        wake = true;
      }
      running_.erase(std::remove(running_.begin(), running_.end(), request), running_.end());
      // This thread is joined by whoever takes the answers next (or by the
      // destructor); detach would outlive the worker.
      for (auto it = unjoined_.begin(); it != unjoined_.end(); ++it)
        if (it->get_id() == std::this_thread::get_id()) {
          // The handle is moved out before the erase, since destroying a joinable std::thread
          // terminates the process.
          finished_.push_back(std::move(*it));
          unjoined_.erase(it);
          break;
        }
    }
    changed_.notify_all();
    // Called without the lock, so the callback may use InFlight. It must not call Take, which
    // could join this very thread.
    if (wake && onAnswer_) onAnswer_();
  }).swap(unjoined_.emplace_back());
  return request->id;
}

// The caller holds mutex_. An expired request stays in running_ until its thread ends, but
// `answered` keeps it from being reported again.
void HttpWorker::TimeOutExpired(std::vector<HttpAnswer>& out) {
  const auto now = Clock::now();
  for (auto& r : running_) {
    if (r->answered || now < r->deadline) continue;
    r->answered = true;
    if (r->client) r->client->stop();
    HttpAnswer a;
    a.id = r->id;
    a.response.error = "timed out";
    out.push_back(std::move(a));
  }
}

void HttpWorker::Take(std::vector<HttpAnswer>& out, bool waitForAll) {
  std::vector<std::thread> done;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (waitForAll) {
      // Each round waits for the earliest open deadline: with limits of 2 and 5 seconds, the first
      // expires at 2 and the loop waits up to 3 more. The wait releases the lock, so the list is
      // searched afresh every time.
      while (true) {
        auto open = std::find_if(running_.begin(), running_.end(), [](auto& r) { return !r->answered; });
        if (open == running_.end()) break;
        auto soonest = (*open)->deadline;
        for (auto& r : running_)
          if (!r->answered) soonest = std::min(soonest, r->deadline);
        if (changed_.wait_until(lock, soonest) == std::cv_status::timeout) TimeOutExpired(ready_);
      }
    }
    TimeOutExpired(ready_);
    for (auto& a : ready_) out.push_back(std::move(a));
    ready_.clear();
    done = std::move(finished_);
    finished_.clear();
  }
  // Only the tail of each thread is left to wait for, but that includes onAnswer_: a callback that
  // blocks holds up the caller here.
  for (auto& t : done) t.join();
}

size_t HttpWorker::InFlight() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<size_t>(
      std::count_if(running_.begin(), running_.end(), [](auto& r) { return !r->answered; }));
}

}  // namespace platform::posix
