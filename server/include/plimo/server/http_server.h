// The ranking server's HTTP layer: Boost.Beast on Asio. No thread belongs to a connection;
// every request is bounded in bytes and in time, and every connection in number. What a request
// means is not known here: each complete request goes to one handler function.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plimo::server {

struct HttpLimits {
  int requestSeconds = 10;        // the whole request, header and body, from its first byte
  int idleSeconds = 5;            // waiting for the next request on a keep-alive connection
  size_t headerBytes = 16 * 1024; // request line and header fields together (431 beyond)
  size_t headerLines = 64;        // header fields (431 beyond)
  size_t urlBytes = 4 * 1024;     // request target (414 beyond)
  size_t bodyBytes = 16 * 1024;   // (413 beyond)
  size_t maxConnections = 10000;  // open at once in all; beyond, a new one is closed at once
  size_t maxPerAddress = 256;     // open at once from one client address
};

struct HttpRequest {
  std::string method;       // as sent: "GET", "POST", ...
  std::string target;       // the request target as sent ("/ktw/plimo/?x=1")
  std::string path;         // the target's path, percent-decoded, without the query
  std::vector<std::pair<std::string, std::string>> headers;  // in the order sent
  std::string body;
  std::string peerAddress;  // the connecting address: "127.0.0.1", "::1"
  int version = 11;         // 10 for HTTP/1.0, 11 for HTTP/1.1

  // The first field of that name (case-insensitive); empty when absent.
  std::string_view Header(std::string_view name) const;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // more fields ("Retry-After", ...)
  bool close = false;  // close the connection after this answer
  // The address the request stands for, when the handler knows it better than the connection's
  // peer (a trusted proxy's X-Forwarded-For); empty: the peer. Goes to the record, not the client.
  std::string clientAddress;
};

// Runs on a worker thread, never on the network threads: it may block (a database call).
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

// The answer to a request the HTTP layer refuses itself (400, 413, 414, 431): `status` and what
// was read of the request (method and path may be "-"). Runs on a network thread: no blocking.
using HttpRefusal = std::function<HttpResponse(int status, const HttpRequest& partial)>;

// One answered request, for logs and counters.
struct HttpRequestRecord {
  std::string_view peerAddress;
  std::string_view method;  // "-" when the request could not be read
  std::string_view path;    // decoded; "-" when the request could not be read
  int status = 0;
  size_t bytesIn = 0;       // body bytes read
  size_t bytesOut = 0;      // body bytes answered
  double milliseconds = 0;  // from the request's first byte to its answer written
  std::string_view replyStart;  // the answer's first two body bytes
  std::string_view clientAddress;  // HttpResponse::clientAddress, else peerAddress
};

// Sees connections and finished requests. Called from the network threads, concurrently:
// keep it quick and thread-safe.
class HttpObserver {
 public:
  virtual ~HttpObserver() = default;
  // A new connection within the connection limits; false closes it at once.
  virtual bool ConnectionOpened(std::string_view /*peerAddress*/) { return true; }
  // Every connection that ConnectionOpened saw, admitted or not, once.
  virtual void ConnectionClosed(std::string_view /*peerAddress*/) {}
  virtual void RequestFinished(const HttpRequestRecord& /*record*/) {}
  // A connection closed at once by the limit on open connections in all, or from one address.
  virtual void ConnectionRefused(std::string_view /*peerAddress*/, bool /*perAddressLimit*/) {}
};

class HttpServer {
 public:
  // `refusal` may be empty (a plain status text); `observer` may be null and must outlive the server.
  HttpServer(HttpLimits limits, HttpHandler handler, HttpRefusal refusal, HttpObserver* observer, int workerThreads);
  ~HttpServer();
  HttpServer(const HttpServer&) = delete;
  HttpServer& operator=(const HttpServer&) = delete;

  // Binds and listens; connections queue from here on. Returns the port (0 picks a free one), or -1.
  int Bind(const std::string& host, int port);
  // Serves until Stop, on `networkThreads` threads of its own plus the caller's. Call after Bind.
  bool Run(int networkThreads = 1);
  // From any thread, also before Run: ends Run once the requests being handled are answered.
  void Stop();

  class Impl;  // the server's state, shared with its connections

 private:
  std::shared_ptr<Impl> impl_;
};

}  // namespace plimo::server
