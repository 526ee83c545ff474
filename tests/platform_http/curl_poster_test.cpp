// The libcurl poster on the loopback interface: the request on the wire, replies of every kind,
// the internet error numbers of failures, and a machine without libcurl.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "loopback_server.h"
#include "plimo/platform/http/curl_poster.h"
#include "plimo/platform/win_error.h"

namespace plimo::platform::http {
namespace {

using plimo::testing::LoopbackServer;

// The default body is 12 bytes, which the Content-Length check below relies on.
HttpPostRequest RequestTo(const std::string& host, std::string body = "hush=1&sex=M") {
  HttpPostRequest r;
  r.host = host;
  r.path = "/ktw/regscore.cgi";
  r.body = std::move(body);
  r.userAgent = "plimo";
  return r;
}

// Keeps the headers through the CRLF that ends the last one, so its size plus 2 is where the body
// starts.
std::string HeaderBlock(const std::string& request) { return request.substr(0, request.find("\r\n\r\n") + 2); }

// Checks the request line, Host, User-Agent and Content-Length, and that Content-Type, Accept and
// Expect are absent from the headers.
TEST(CurlHttpPoster, SendsAnHttp10PostWithoutContentType) {
  LoopbackServer server("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n00 Thanks");
  const HttpPostResult result = CurlHttpPoster().Post(RequestTo(server.Host()));
  EXPECT_EQ(result.error, 0u);
  EXPECT_EQ(result.reply, "00 Thanks");

  const std::string request = server.Request();
  const std::string headers = HeaderBlock(request);
  EXPECT_EQ(headers.substr(0, headers.find("\r\n")), "POST /ktw/regscore.cgi HTTP/1.0");
  // Each search is anchored on CRLF on both sides, so it matches a whole header line and not a
  // fragment.
  EXPECT_NE(headers.find("\r\nHost: " + server.Host() + "\r\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\r\nUser-Agent: plimo\r\n"), std::string::npos) << headers;
  EXPECT_NE(headers.find("\r\nContent-Length: 12\r\n"), std::string::npos) << headers;
  for (const char* absent : {"Content-Type", "Accept", "Expect"}) {
    EXPECT_EQ(headers.find(std::string("\r\n") + absent + ":"), std::string::npos) << absent << " in " << headers;
  }
  EXPECT_EQ(request.substr(headers.size() + 2), "hush=1&sex=M");
}

TEST(CurlHttpPoster, APathWithoutASlashIsTakenFromTheRoot) {
  LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n00 ok");
  HttpPostRequest request = RequestTo(server.Host());
  request.path = "cgi/post.cgi";
  EXPECT_EQ(CurlHttpPoster().Post(request).error, 0u);
  const std::string line = server.Request();
  EXPECT_EQ(line.substr(0, line.find("\r\n")), "POST /cgi/post.cgi HTTP/1.0");
}

// 3000 bytes must arrive in the one request the loopback server reads, whose read stops once
// Content-Length bytes follow the headers.
TEST(CurlHttpPoster, ALargeBodyGoesInOneRequest) {
  LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n00 ok");
  const std::string body(3000, 'x');
  const HttpPostResult result = CurlHttpPoster().Post(RequestTo(server.Host(), body));
  EXPECT_EQ(result.error, 0u);
  const std::string request = server.Request();
  EXPECT_EQ(request.substr(HeaderBlock(request).size() + 2), body);
}

// The body is the reply whatever the status; bytes without a status line count whole as the reply;
// a 1 MiB body is cut to its first 1024 bytes.
TEST(CurlHttpPoster, EveryReplyBodyIsTheAnswer) {
  struct Case {
    const char* what;
    std::string response;
    std::string reply;
  };
  const Case cases[] = {
      {"an error status", "HTTP/1.0 500 Internal Server Error\r\n\r\n<html>oops</html>", "<html>oops</html>"},
      {"no status line", "00 OK", "00 OK"},
      {"an empty body", "HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", ""},
      {"a body longer than the limit", "HTTP/1.0 200 OK\r\n\r\n" + std::string(1 << 20, 'y'), std::string(1024, 'y')},
  };
  for (const auto& c : cases) {
    LoopbackServer server(c.response);
    const HttpPostResult result = CurlHttpPoster().Post(RequestTo(server.Host()));
    EXPECT_EQ(result.error, 0u) << c.what;
    EXPECT_EQ(result.reply, c.reply) << c.what;
  }
}

TEST(CurlHttpPoster, NothingBackIsAnInvalidResponse) {
  // The server accepts, reads the request and closes without sending a byte.
  LoopbackServer server("");
  const HttpPostResult result = CurlHttpPoster().Post(RequestTo(server.Host()));
  EXPECT_EQ(result.error, kHttpInvalidServerResponse);
  EXPECT_EQ(result.reply, "");
}

TEST(CurlHttpPoster, APortNobodyListensOnCannotConnect) {
  // A port that was free a moment ago and has no listener now.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  const HttpPostResult result = CurlHttpPoster().Post(RequestTo("127.0.0.1:" + std::to_string(ntohs(addr.sin_port))));
  EXPECT_EQ(result.error, kInternetCannotConnect);
}

TEST(CurlHttpPoster, AnUnknownNameIsNotResolved) {
  HttpPostRequest request = RequestTo("plimo-ranking.invalid");  // a name that never resolves
  EXPECT_EQ(CurlHttpPoster().Post(request).error, kInternetNameNotResolved);
}

TEST(CurlHttpPoster, ASilentServerTimesOut) {
  // Stall mode reads the request and holds the connection open without answering, so only the 300
  // ms total limit ends the exchange.
  LoopbackServer server("", LoopbackServer::Mode::Stall);
  HttpPostRequest request = RequestTo(server.Host());
  request.totalTimeoutMs = 300;
  const HttpPostResult result = CurlHttpPoster().Post(request);
  EXPECT_EQ(result.error, kInternetTimeout);
  EXPECT_EQ(result.reply, "");
}

// The poster loads libcurl from the listed names: a file that does not exist gives
// module-not-found, a library that loads but lacks curl's functions gives procedure-not-found, and
// an empty list counts as not found.
TEST(CurlHttpPoster, WithoutAUsableLibraryTheExchangeFailsWithACode) {
  // Nothing listens and nothing is sent: the library is needed before any connection is made.
  const struct {
    const char* what;
    std::vector<std::string> sonames;
    uint32_t error;
  } cases[] = {
      {"not installed", {"libplimo-no-such-curl.so.4"}, kErrorModNotFound},
      {"a library without curl's functions", {"libm.so.6"}, kErrorProcNotFound},
      {"none named", {}, kErrorModNotFound},
  };
  for (const auto& c : cases) {
    const HttpPostResult result = CurlHttpPoster(c.sonames).Post(RequestTo("127.0.0.1:9"));
    EXPECT_EQ(result.error, c.error) << c.what;
    EXPECT_EQ(result.reply, "") << c.what;
  }
}

TEST(CurlHttpPoster, AMissingFirstChoiceFallsBackToTheNext) {
  LoopbackServer server("HTTP/1.0 200 OK\r\n\r\n00 ok");
  const HttpPostResult result =
      CurlHttpPoster({"libplimo-no-such-curl.so.4", kCurlSonames.front()}).Post(RequestTo(server.Host()));
  EXPECT_EQ(result.error, 0u);
  EXPECT_EQ(result.reply, "00 ok");
}

TEST(InternetErrorFromCurl, Table) {
  // libcurl's result codes by number, as its interface fixes them.
  const std::pair<int, uint32_t> cases[] = {
      {0, 0},       // CURLE_OK
      {6, 12007},   // CURLE_COULDNT_RESOLVE_HOST
      {7, 12029},   // CURLE_COULDNT_CONNECT
      {28, 12002},  // CURLE_OPERATION_TIMEDOUT
      {3, 12005},   // CURLE_URL_MALFORMAT
      {52, 12152},  // CURLE_GOT_NOTHING
      {56, 12031},  // CURLE_RECV_ERROR
      {55, 12030},  // CURLE_SEND_ERROR
      {47, 12004},  // CURLE_TOO_MANY_REDIRECTS: anything unlisted is an internal error
  };
  // The function takes libcurl's result code as a plain int, so the table can give numbers without
  // curl's headers.
  for (const auto& [curl, internet] : cases) EXPECT_EQ(InternetErrorFromCurl(curl), internet) << curl;
}

}  // namespace
}  // namespace plimo::platform::http
