// The HTTP layer on its own, with a handler and an observer of the test's: what a handler is given
// and what the observer sees, as a rate limiter or a metrics page would rely on.
#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include "loopback_client.h"
#include "plimo/server/http_server.h"

namespace plimo::server {
namespace {

class Recorder final : public HttpObserver {
 public:
  bool ConnectionOpened(std::string_view peer) override {
    std::lock_guard lock(mutex_);
    ++opened_;
    return peer != "127.0.7.9";  // one address turned away
  }
  void ConnectionClosed(std::string_view) override {
    std::lock_guard lock(mutex_);
    ++closed_;
  }
  // Each line holds the peer, method, path, status, bytes in, bytes out and reply start. For the
  // first request "5 8" matches the bodies "hello" and "ok hello".
  void RequestFinished(const HttpRequestRecord& r) override {
    std::lock_guard lock(mutex_);
    lines_.push_back(std::string(r.peerAddress) + " " + std::string(r.method) + " " + std::string(r.path) + " " +
                     std::to_string(r.status) + " " + std::to_string(r.bytesIn) + " " + std::to_string(r.bytesOut) +
                     " " + std::string(r.replyStart));
  }
  std::mutex mutex_;
  int opened_ = 0, closed_ = 0;
  std::vector<std::string> lines_;
};

TEST(HttpServer, HandsTheWholeRequestToTheHandlerAndReportsEachConnectionAndRequest) {
  Recorder recorder;
  std::mutex seenMutex;
  HttpRequest seen;
  HttpServer server(
      HttpLimits{},
      [&](const HttpRequest& request) {
        {
          std::lock_guard lock(seenMutex);
          seen = request;
        }
        HttpResponse response;
        // The status shows whether the handler saw X-Forwarded-For: the header is sent and the
        // reply is 429, so the server passes it on.
        response.status = request.Header("x-forwarded-for").empty() ? 200 : 429;
        response.body = "ok " + request.body;
        response.headers.emplace_back("Retry-After", "7");
        return response;
      },
      {}, &recorder, 2);
  // Port 0 lets the system choose a free port, which Bind returns.
  const int port = server.Bind("127.0.0.1", 0);
  ASSERT_GT(port, 0);
  // Run only returns after Stop, so it gets its own thread.
  std::thread serving([&] { server.Run(1); });

  {
    plimo::testing::LoopbackSocket s;
    ASSERT_TRUE(s.Connect(port, "127.0.7.1"));
    ASSERT_TRUE(s.Send("POST /a%20b/c?q=%41 HTTP/1.1\r\nHost: h\r\nX-Forwarded-For: 203.0.113.5\r\n"
                       "Content-Length: 5\r\n\r\nhello"));
    const std::string answer = s.ReceiveAnswers(1, 5000);
    EXPECT_EQ(answer.rfind("HTTP/1.1 429", 0), 0u) << answer;
    EXPECT_NE(answer.find("Retry-After: 7\r\n"), std::string::npos) << answer;
    EXPECT_NE(answer.find("\r\n\r\nok hello"), std::string::npos) << answer;
  }
  {
    std::lock_guard lock(seenMutex);
    EXPECT_EQ(seen.method, "POST");
    // target stays raw, while path is percent-decoded and loses its query.
    EXPECT_EQ(seen.target, "/a%20b/c?q=%41");
    EXPECT_EQ(seen.path, "/a b/c");
    EXPECT_EQ(seen.body, "hello");
    EXPECT_EQ(seen.peerAddress, "127.0.7.1");
    EXPECT_EQ(seen.version, 11);
    // Header names match in any case, and a missing header reads as empty.
    EXPECT_EQ(seen.Header("X-FORWARDED-FOR"), "203.0.113.5");
    EXPECT_EQ(seen.Header("Host"), "h");
    EXPECT_EQ(seen.Header("Cookie"), "");
  }
  {
    plimo::testing::LoopbackSocket turnedAway;
    ASSERT_TRUE(turnedAway.Connect(port, "127.0.7.9"));
    turnedAway.Send("GET / HTTP/1.0\r\n\r\n");
    // The system accepts the connection, but the server sends nothing and closes it.
    EXPECT_EQ(turnedAway.Receive(2000), "");
    EXPECT_TRUE(turnedAway.PeerClosed());
  }
  {
    plimo::testing::LoopbackSocket s;
    ASSERT_TRUE(s.Connect(port, "127.0.7.2"));
    ASSERT_TRUE(s.Send("GET /x HTTP/1.0\r\nX-Many: " + std::string(20000, 'm') + "\r\n\r\n"));
    // The handler only answers 200 or 429, so this 431 for a 20000-byte header comes from the
    // server's own HttpLimits check.
    EXPECT_EQ(s.ReceiveAnswers(1, 5000).rfind("HTTP/1.1 431", 0), 0u) << "refused without a refusal function too";
  }

  // The connections are closed by the clients; give the server a moment to notice.
  for (int i = 0; i < 100; ++i) {
    {
      // Waits up to 100 times 20 ms, 2 s in all, for the three closes.
      std::lock_guard lock(recorder.mutex_);
      if (recorder.closed_ == 3) break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  server.Stop();
  serving.join();
  std::lock_guard lock(recorder.mutex_);
  // The turned-away connection counts as opened and closed but gives no request line, which leaves
  // two lines.
  EXPECT_EQ(recorder.opened_, 3);
  EXPECT_EQ(recorder.closed_, 3);
  ASSERT_EQ(recorder.lines_.size(), 2u);
  EXPECT_EQ(recorder.lines_[0], "127.0.7.1 POST /a b/c 429 5 8 ok");
  // Method and path are "-" for the refused header. Only the start of the line is fixed, since
  // bytes out depend on the refusal text.
  EXPECT_EQ(recorder.lines_[1].rfind("127.0.7.2 - - 431 0 ", 0), 0u) << recorder.lines_[1];
}

// A Stop made before Run must still make Run return, and return true.
TEST(HttpServer, AStopBeforeRunIsNotLost) {
  HttpServer server(HttpLimits{}, [](const HttpRequest&) { return HttpResponse{}; }, {}, nullptr, 1);
  ASSERT_GT(server.Bind("127.0.0.1", 0), 0);
  server.Stop();
  EXPECT_TRUE(server.Run(2));
}

}  // namespace
}  // namespace plimo::server
