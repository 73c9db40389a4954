// HTTP through the backends: a request returns at once and its answer is
// taken later; the desktop hands it over when it has come, the headless
// backend (whose clock does not move while it waits) on the next frame; a
// request past its time limit ends "timed out".
#include <gtest/gtest.h>
#include <httplib.h>

#include <future>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/Http.h"
#include "engine/Scene.h"
#include "engine/SceneObject.h"
#include "platform/Platform.h"
#include "tests/platform/PlatformTestUtil.h"

namespace {

using platform_test::TempDir;

// A server on a free port of this machine whose /held answers only once the
// test lets it.
class LocalServer {
 public:
  // Handlers are registered and the port bound before the thread starts, so Url() is usable as
  // soon as the constructor returns.
  LocalServer() {
    http_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content("hello " + req.get_header_value("X-Who"), "text/plain");
    });
    http_.Put("/echo", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 201;
      res.set_content(req.body, "application/json");
    });
    // Blocks the server's worker thread until Release(). The future is shared because several
    // requests may wait on it.
    http_.Get("/held", [this](const httplib::Request&, httplib::Response& res) {
      release_.wait();
      res.set_content("released", "text/plain");
    });
    port_ = http_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { http_.listen_after_bind(); });
  }
  ~LocalServer() {
    // The order matters. A handler still waiting would keep the server from finishing, so it is
    // released first. stop() has no effect on a server that is not running yet, so the loop waits
    // for that; otherwise join() could hang.
    Release();
    while (!http_.is_running()) std::this_thread::yield();
    http_.stop();
    thread_.join();
  }
  std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  void Release() {
    // Tests release early and the destructor releases again; a second set_value() on the promise
    // would throw.
    if (!released_) {
      released_ = true;
      promise_.set_value();
    }
  }

 private:
  httplib::Server http_;
  int port_ = 0;
  std::promise<void> promise_;
  // Initialised from promise_, which therefore has to be declared before it.
  std::shared_future<void> release_ = promise_.get_future().share();
  bool released_ = false;
  std::thread thread_;
};

std::unique_ptr<platform::Platform> Headless(const TempDir& dir) {
  platform::PlatformOptions o;
  o.dataDir = dir / "data";
  std::string error;
  auto p = platform::CreateHeadlessPlatform(o, &error);
  EXPECT_TRUE(p) << error;
  return p;
}

platform::HttpCall Call(const std::string& method, const std::string& url, double timeout = 5) {
  platform::HttpCall c;
  c.method = method;
  c.url = url;
  c.timeoutSeconds = timeout;
  return c;
}

TEST(Http, TheHeadlessBackendHandsEachAnswerToTheNextFrame) {
  TempDir dir;
  LocalServer server;
  auto p = Headless(dir);
  platform::HttpCall get = Call("GET", server.Url("/hello"));
  get.headers = {{"X-Who", "Ann"}};
  platform::HttpCall put = Call("PUT", server.Url("/echo"));
  put.body = R"({"score":5})";
  put.headers = {{"Content-Type", "application/json"}};
  const uint64_t a = p->StartHttp(get), b = p->StartHttp(put);
  // A request that cannot succeed still gets a nonzero id, like the unsupported scheme below. The
  // failure arrives as an answer, not as a refused start.
  const uint64_t refused = p->StartHttp(Call("GET", "http://127.0.0.1:1/"));
  const uint64_t bad = p->StartHttp(Call("GET", "ftp://127.0.0.1/"));
  EXPECT_TRUE(a && b && refused && bad);
  std::vector<platform::HttpAnswer> answers;
  // A single call has to wait for all four requests, as the count below demands.
  p->TakeHttpAnswers(answers);
  ASSERT_EQ(answers.size(), 4u);
  // Answers are matched by id, because their order is not part of what is tested.
  for (const auto& answer : answers) {
    if (answer.id == a) {
      EXPECT_EQ(answer.response.body, "hello Ann");
    }
    if (answer.id == b) {
      EXPECT_EQ(answer.response.status, 201);
      EXPECT_EQ(answer.response.body, R"({"score":5})");
    }
    if (answer.id == refused || answer.id == bad) {
      // Status 0 means that no HTTP response came; the reason is in the error text.
      EXPECT_EQ(answer.response.status, 0);
      EXPECT_FALSE(answer.response.error.empty());
    }
  }
  answers.clear();
  p->TakeHttpAnswers(answers);
  EXPECT_TRUE(answers.empty()) << "each answer once";
}

TEST(Http, ARequestPastItsTimeLimitEndsTimedOut) {
  TempDir dir;
  LocalServer server;
  auto p = Headless(dir);
  const uint64_t id = p->StartHttp(Call("GET", server.Url("/held"), 0.2));
  std::vector<platform::HttpAnswer> answers;
  // /held cannot answer yet, so this call returns only once the 0.2 second limit has passed.
  p->TakeHttpAnswers(answers);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0].id, id);
  EXPECT_EQ(answers[0].response.status, 0);
  EXPECT_EQ(answers[0].response.error, "timed out");
  // Lets the server answer a request that has already been reported as timed out. That must not
  // produce a second answer under the same id.
  server.Release();
  answers.clear();
  p->TakeHttpAnswers(answers);
  EXPECT_TRUE(answers.empty()) << "the late answer is dropped";
}

TEST(Http, TheDesktopNeverWaitsForAnAnswer) {
  TempDir dir;
  LocalServer server;
  platform::PlatformOptions o;
  o.dataDir = dir / "data";
  std::string error;
  auto p = platform::CreateDesktopPlatform(o, &error);
  ASSERT_TRUE(p) << error;
  const uint64_t id = p->StartHttp(Call("GET", server.Url("/held")));
  std::vector<platform::HttpAnswer> answers;
  // Called while the server is certainly still holding the request, so the list can only be empty
  // if the call does not wait.
  p->TakeHttpAnswers(answers);
  EXPECT_TRUE(answers.empty()) << "the server has not answered, and the frame goes on";
  server.Release();
  // Polls as a frame loop would, since the moment the answer arrives depends on other threads.
  while (answers.empty()) {
    p->TakeHttpAnswers(answers);
    std::this_thread::yield();
  }
  EXPECT_EQ(answers[0].id, id);
  EXPECT_EQ(answers[0].response.body, "released");
}

// A backend that sleeps between frames until the next timer must wake for a
// request's time limit, or a server that never answers would hold the
// request (and the screen waiting on it) until the player moves the mouse.
TEST(Http, ARequestInFlightIsATimerOfTheFrameLoopUntilItsAnswer) {
  TempDir dir;
  LocalServer server;
  auto p = Headless(dir);
  engine::Scene scene(p.get());
  scene.Clock().realTime = 10;
  // Infinity means that no timer is due, the state before sending and again after delivery.
  EXPECT_EQ(scene.PendingActivity().dueReal, std::numeric_limits<double>::infinity());
  bool answered = false;
  scene.Http().Send(nullptr, Call("GET", server.Url("/hello"), 5), [&](const platform::HttpResponse&) {
    answered = true;
  });
  const double due = scene.PendingActivity().dueReal;
  // Sent at scene time 10 with a limit of 5 seconds, so the wake-up is due at 15 or a little
  // later, never before the limit.
  EXPECT_GE(due, 15.0);
  EXPECT_LT(due, 15.5);
  scene.Http().Deliver();
  ASSERT_TRUE(answered);
  EXPECT_EQ(scene.PendingActivity().dueReal, std::numeric_limits<double>::infinity());
}

TEST(Http, ABackendWithoutNetworkIsAnsweredByTheNextFrameNeverInsideTheCall) {
  // A null platform stands for a backend without network. Send() must then queue the failure
  // instead of calling back at once, so heard is still empty before Deliver().
  engine::HttpRequests requests(nullptr);
  std::vector<std::string> heard;
  requests.Send(nullptr, Call("GET", "http://127.0.0.1:1/"), [&](const platform::HttpResponse& r) {
    heard.push_back(r.error);
  });
  engine::Component gone;
  requests.Send(&gone, Call("GET", "http://127.0.0.1:1/"), [&](const platform::HttpResponse&) {
    heard.push_back("to a component that went");
  });
  // Drops the callback of this owner but not its request: two are still pending, and Deliver()
  // clears both while only the first one is heard.
  requests.Forget(&gone);
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(requests.Pending(), 2u);
  requests.Deliver();
  EXPECT_EQ(heard, (std::vector<std::string>{"no network in this build"}));
  EXPECT_EQ(requests.Pending(), 0u);
}

}  // namespace
