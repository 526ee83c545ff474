/*
 * An HTTP/1.1 server built on Boost.Asio and Beast. Impl owns the acceptor, the io_context whose
 * threads do all network work, and a separate pool where the handler runs, so a slow handler never
 * holds a network thread. Each accepted socket is counted for its address and becomes a
 * Connection. A Connection gathers and measures the header itself, has Beast parse it and read the
 * body, and posts the request to the pool. It then writes the answer on its strand, and either
 * reads the next request or lingers and closes. Limit refusals are worded by an optional callback,
 * and every outcome goes to an optional observer.
 */
#include "plimo/server/http_server.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace plimo::server {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// Beast of Boost 1.74 has its own string_view.
std::string_view Std(beast::string_view s) { return {s.data(), s.size()}; }
beast::string_view Beast(std::string_view s) { return {s.data(), s.size()}; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The path of a request target, percent-decoded; a '%' without two hex digits stays as it is.
std::string DecodedPath(std::string_view target) {
  // The query is cut off before decoding, so an encoded "%3F" becomes a '?' inside the path
  // instead of splitting it. Unlike PercentDecode, '+' stays as it is and a bad escape is kept
  // rather than refused.
  target = target.substr(0, target.find('?'));
  std::string out;
  out.reserve(target.size());
  for (size_t i = 0; i < target.size(); ++i) {
    if (target[i] == '%' && i + 2 < target.size() && HexValue(target[i + 1]) >= 0 && HexValue(target[i + 2]) >= 0) {
      out += static_cast<char>(HexValue(target[i + 1]) * 16 + HexValue(target[i + 2]));
      i += 2;
    } else {
      out += target[i];
    }
  }
  return out;
}

// Bytes read from a refused connection before it is closed, so that the refusal reaches the
// client instead of being lost to a reset.
constexpr size_t kLingerBytes = 64 * 1024;
// The drain ends at whichever limit comes first: 64 KiB dropped or 2 s passed.
constexpr auto kLingerTime = std::chrono::seconds(2);
// The size of the read that waits for a new request. It is also part of the buffer's cap, so a
// full header, a full body and one read fit together.
constexpr size_t kFirstRead = 4096;

}  // namespace

// Matches names without regard to case, and the first match wins. An absent header gives an empty
// view, which looks the same as an empty value.
std::string_view HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (beast::iequals(Beast(key), Beast(name))) return value;
  }
  return {};
}

class HttpServer::Impl {
 public:
  // A workerThreads below 1 still gives one worker.
  Impl(HttpLimits limits, HttpHandler handler, HttpRefusal refusal, HttpObserver* observer, int workerThreads)
      : limits_(limits),
        handler_(std::move(handler)),
        refusal_(std::move(refusal)),
        observer_(observer),
        workers_(static_cast<size_t>(std::max(1, workerThreads))) {}

  // Stops the pool and waits for its threads; a handler already running finishes before join
  // returns.
  ~Impl() {
    workers_.stop();
    workers_.join();
  }

  int Bind(const std::string& host, int port) {
    beast::error_code ec;
    // "localhost" is the only name accepted. Any other host must be a literal address, or Bind
    // returns -1.
    const asio::ip::address address = asio::ip::make_address(host == "localhost" ? "127.0.0.1" : host, ec);
    if (ec) return -1;
    const tcp::endpoint endpoint(address, static_cast<uint16_t>(port));
    acceptor_.open(endpoint.protocol(), ec);
    if (ec) return -1;
    acceptor_.set_option(asio::socket_base::reuse_address(true), ec);
    acceptor_.bind(endpoint, ec);
    if (ec) return -1;
    // Returns the bound port, so port 0 reports the one the system picked.
    acceptor_.listen(1024, ec);
    if (ec) return -1;
    return acceptor_.local_endpoint().port();
  }

  // A Stop before Run makes Run return at once. Otherwise the calling thread and networkThreads-1
  // more run the io_context until Stop calls io_.stop(). Run returns true on both paths.
  bool Run(int networkThreads) {
    {
      std::lock_guard lock(stateMutex_);
      if (stopRequested_) return true;
      running_ = true;
    }
    Accept();
    std::vector<std::thread> extra;
    for (int i = 1; i < networkThreads; ++i) extra.emplace_back([this] { io_.run(); });
    io_.run();
    for (auto& t : extra) t.join();
    return true;
  }

  void Stop() {
    {
      std::lock_guard lock(stateMutex_);
      stopRequested_ = true;
      if (!running_) return;
    }
    // The acceptor is closed on the io_context, where its pending accept runs. Accept's handler
    // then sees it closed and does not arm a new accept.
    asio::post(io_, [this] {
      beast::error_code ignored;
      acceptor_.close(ignored);
    });
    // Requests already being handled are answered first (within a bound).
    for (int waited = 0; inFlight_ > 0 && waited < 500; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait is at most 500 rounds of 10 ms, about 5 s. io_.stop() then makes every run()
    // return, even with connections still open.
    io_.stop();
  }

  const HttpLimits& Limits() const { return limits_; }
  HttpObserver* Observer() const { return observer_; }
  asio::thread_pool& Workers() { return workers_; }
  HttpResponse Handle(const HttpRequest& request) const { return handler_(request); }
  // Without a refusal callback, the body is Beast's reason phrase for the status, for example
  // "Request Header Fields Too Large" for 431.
  HttpResponse Refusal(int status, const HttpRequest& partial) const {
    if (refusal_) return refusal_(status, partial);
    HttpResponse response;
    response.body = std::string(Std(http::obsolete_reason(static_cast<http::status>(status))));
    return response;
  }
  std::atomic<int>& InFlight() { return inFlight_; }

  // Called from each Connection's destructor. An address's entry is erased when it reaches zero,
  // so the map holds only addresses with open connections.
  void Release(const std::string& peer) {
    std::lock_guard lock(countMutex_);
    --open_;
    const auto it = perAddress_.find(peer);
    if (it != perAddress_.end() && --it->second == 0) perAddress_.erase(it);
  }

 private:
  void Accept();
  void Admit(tcp::socket socket);

  HttpLimits limits_;
  HttpHandler handler_;
  HttpRefusal refusal_;
  HttpObserver* observer_;
  std::mutex countMutex_;
  size_t open_ = 0;
  std::unordered_map<std::string, size_t> perAddress_;
  std::atomic<int> inFlight_{0};
  std::mutex stateMutex_;
  bool stopRequested_ = false;
  bool running_ = false;
  // Declared after what connections touch when they go: the io_context destroys them.
  asio::io_context io_;
  tcp::acceptor acceptor_{io_};
  asio::steady_timer acceptPause_{io_};
  asio::thread_pool workers_;
};

namespace {

// One client connection: reads a request, hands it to a worker, writes the answer, and again.
// Everything but the handler runs on the connection's strand.
class Connection : public std::enable_shared_from_this<Connection> {
 public:
  using Server = HttpServer::Impl;

  // The buffer's cap is one largest header plus one largest body plus one first read; every read
  // below asks only for room within it.
  Connection(Server& server, tcp::socket socket, std::string peer)
      : server_(server),
        limits_(server.Limits()),
        stream_(std::move(socket)),
        peer_(std::move(peer)),
        buffer_(limits_.headerBytes + limits_.bodyBytes + kFirstRead) {}

  // Runs once the last pending operation drops its shared_ptr, and gives back the counts taken in
  // Admit.
  ~Connection() {
    if (HttpObserver* o = server_.Observer()) o->ConnectionClosed(peer_);
    server_.Release(peer_);
  }

  void Start() {
    // An observer can turn the connection down. Returning then drops the last reference, so the
    // socket closes and the destructor still reports ConnectionClosed and releases the counts.
    if (HttpObserver* o = server_.Observer(); o != nullptr && !o->ConnectionOpened(peer_)) return;
    asio::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadRequest(); });
  }

 private:
  void ReadRequest() {
    parser_.emplace();
    // Set just above headerBytes so that a header ContinueHeader has already accepted is not
    // refused again by the parser.
    parser_->header_limit(static_cast<uint32_t>(limits_.headerBytes + 4));
    parser_->body_limit(limits_.bodyBytes);
    method_ = path_ = "-";
    bytesIn_ = 0;
    if (buffer_.size() > 0) {
      BeginRequest();  // pipelined: the next request is already here
      return;
    }
    // Between requests only idleSeconds applies. A timeout or end of stream here closes the
    // connection with no record.
    stream_.expires_after(std::chrono::seconds(limits_.idleSeconds));
    stream_.async_read_some(buffer_.prepare(kFirstRead), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) return;  // idle too long, or the client went away
      self->buffer_.commit(n);
      self->BeginRequest();
    });
  }

  // From the first byte on, the whole request has one deadline, however slowly it comes.
  void BeginRequest() {
    start_ = Clock::now();
    scanned_ = 0;
    stream_.expires_after(std::chrono::seconds(limits_.requestSeconds));
    ContinueHeader();
  }

  std::string_view Buffered() const {
    const auto data = buffer_.data();
    return {static_cast<const char*>(data.data()), data.size()};
  }

  // The header is gathered here, not by the parser: it is measured in bytes and lines before any
  // of it is parsed (the parser counts its size limit afresh after each complete line).
  void ContinueHeader() {
    const std::string_view seen = Buffered();
    // The search starts again 3 bytes before the previous end, so a "\r\n\r\n" split across two
    // reads is still found without scanning the whole buffer again.
    const size_t end = seen.find("\r\n\r\n", scanned_ >= 3 ? scanned_ - 3 : 0);
    if (end != std::string_view::npos) {
      ParseHeader(end + 4);
      return;
    }
    scanned_ = seen.size();
    // With headerBytes at 16384, 16384 bytes and no blank line are refused. The status depends on
    // whether the request target alone passes the URL limit.
    if (seen.size() >= limits_.headerBytes) {
      Refuse(RequestLineTooLong() ? 414 : 431);
      return;
    }
    // Each read asks for at most 8 KiB and never goes past the buffer's cap.
    const size_t room = std::min<size_t>(8192, buffer_.max_size() - buffer_.size());
    stream_.async_read_some(buffer_.prepare(room), [self = shared_from_this()](beast::error_code ec, size_t n) {
      if (ec) {
        self->Failed(ec);
        return;
      }
      self->buffer_.commit(n);
      self->ContinueHeader();
    });
  }

  void ParseHeader(size_t size) {
    const std::string_view header = Buffered().substr(0, size);
    // The terminator can arrive together with many more bytes in one read, so the size of the
    // complete header, blank line included, is checked here as well.
    if (size > limits_.headerBytes) {
      Refuse(RequestLineTooLong() ? 414 : 431);
      return;
    }
    size_t lines = 0;
    for (size_t at = header.find("\r\n"); at != std::string_view::npos; at = header.find("\r\n", at + 2)) ++lines;
    // With the default of 64, the request line, 64 fields and the blank line make 66 CRLFs; a 67th
    // is refused.
    if (lines > limits_.headerLines + 2) {  // the request line and the blank line are no fields
      Refuse(431);
      return;
    }
    beast::error_code ec;
    // Only the header bytes are fed, and only what the parser used is consumed, so body bytes that
    // came in the same reads stay buffered for ReadBody.
    const size_t used = parser_->put(asio::buffer(header.data(), header.size()), ec);
    buffer_.consume(used);
    if (!ec && !parser_->is_header_done()) ec = http::error::partial_message;
    if (ec) {
      // A header the parser did not finish is reported as bad_version, so Failed answers 400
      // instead of taking it as the client leaving.
      Failed(ec == http::error::partial_message ? http::error::bad_version : ec);
      return;
    }
    OnHeader();
  }

  void OnHeader() {
    const auto& message = parser_->get();
    method_ = std::string(Std(message.method_string()));
    // path_ is set before the URL check, so a 414 refusal and its record carry it.
    path_ = DecodedPath(Std(message.target()));
    if (message.target().size() > limits_.urlBytes) {
      Refuse(414);
      return;
    }
    // A request without a body is complete once its header is parsed.
    if (parser_->is_done()) {
      Dispatch();
      return;
    }
    // A client sending Expect: 100-continue waits for this interim answer before its body; if the
    // write fails, nothing more is read.
    if (beast::iequals(message[http::field::expect], "100-continue")) {
      static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
      asio::async_write(stream_, asio::buffer(kContinue.data(), kContinue.size()),
                        [self = shared_from_this()](beast::error_code error, size_t) {
                          if (!error) self->ReadBody();
                        });
      return;
    }
    ReadBody();
  }

  void ReadBody() {
    // Reads under the request deadline set in BeginRequest; passing the body limit gives
    // body_limit, which Failed answers with 413.
    http::async_read(stream_, buffer_, *parser_, [self = shared_from_this()](beast::error_code ec, size_t) {
      if (ec) {
        self->Failed(ec);
        return;
      }
      self->Dispatch();
    });
  }

  void Failed(beast::error_code ec) {
    // Limit errors get a refusal. A timeout is only recorded as 408, with nothing written, and a
    // client that left ends quietly. Any other error is answered with 400.
    if (ec == http::error::header_limit) {
      Refuse(RequestLineTooLong() ? 414 : 431);
    } else if (ec == http::error::body_limit) {
      Refuse(413);
    } else if (ec == beast::error::timeout) {
      Record(408, 0, {});  // the deadline passed: closed without an answer
    } else if (ec == http::error::end_of_stream || ec == asio::error::eof || ec == asio::error::connection_reset ||
               ec == asio::error::operation_aborted || ec == http::error::partial_message) {
      // the client went away
    } else {
      Refuse(400);
    }
  }

  // Whether a header too large for the limit is so because of its request target.
  bool RequestLineTooLong() const {
    const std::string_view seen = Buffered();
    const size_t end = seen.find("\r\n");
    // No CRLF within the limit means the request line itself is too long, and that counts as 414.
    if (end == std::string_view::npos) return true;
    const std::string_view line = seen.substr(0, end);
    const size_t first = line.find(' '), last = line.rfind(' ');
    // The target lies between the first and last space: "GET /abc HTTP/1.1" gives 4 bytes for
    // "/abc".
    return first != std::string_view::npos && last > first && last - first - 1 > limits_.urlBytes;
  }

  void Dispatch() {
    http::request<http::string_body> message = parser_->release();
    HttpRequest request;
    request.method = std::string(Std(message.method_string()));
    request.target = std::string(Std(message.target()));
    request.path = path_;
    request.version = static_cast<int>(message.version());
    for (const auto& field : message) request.headers.emplace_back(Std(field.name_string()), Std(field.value()));
    request.body = std::move(message.body());
    request.peerAddress = peer_;
    // bytesIn_ counts the body only.
    bytesIn_ = request.body.size();
    keepAlive_ = message.keep_alive();
    version_ = message.version();
    // Counted before the post and decremented when Write completes, so Stop can wait for answers
    // in progress.
    ++server_.InFlight();
    // The handler runs on the pool, never on the strand. The response is posted back to the
    // stream's executor, the strand made in Accept, so all stream use stays there. A handler that
    // throws gives 500 and a close.
    asio::post(server_.Workers(), [self = shared_from_this(), request = std::move(request)] {
      HttpResponse response;
      try {
        response = self->server_.Handle(request);
      } catch (const std::exception&) {
        response.status = 500;
        response.body = "The server failed. Please try again later.";
        response.close = true;
      }
      asio::post(self->stream_.get_executor(), [self, response = std::move(response)]() mutable {
        self->Write(std::move(response));
      });
    });
  }

  // An answer of the HTTP layer itself, worded by the refusal function; the connection closes after.
  void Refuse(int status) {
    HttpRequest request;
    request.method = method_;
    request.path = path_;
    request.peerAddress = peer_;
    HttpResponse response = server_.Refusal(status, request);
    response.status = status;
    response.close = true;
    keepAlive_ = false;
    // Refusals always answer as HTTP/1.1, since the request's version may not have been parsed.
    version_ = 11;
    // Balanced by the decrement in Write's completion, the same as a handled request.
    ++server_.InFlight();
    Write(std::move(response));
  }

  void Write(HttpResponse response) {
    response_ = {};
    response_.version(version_);
    response_.result(static_cast<unsigned>(response.status));
    response_.set(http::field::content_type, Beast(response.contentType));
    for (const auto& [name, value] : response.headers) response_.set(Beast(name), Beast(value));
    // The first two bytes of the body are kept for the request record.
    replyStart_ = response.body.substr(0, 2);
    // A handler can name the client address it resolved; otherwise the record uses the socket
    // peer.
    client_ = response.clientAddress.empty() ? peer_ : std::move(response.clientAddress);
    status_ = response.status;
    response_.body() = std::move(response.body);
    // The connection stays open only if the client asked for it and neither the handler nor a
    // refusal asked to close.
    response_.keep_alive(keepAlive_ && !response.close);
    response_.prepare_payload();
    // Writing has its own deadline of requestSeconds.
    stream_.expires_after(std::chrono::seconds(limits_.requestSeconds));
    http::async_write(stream_, response_, [self = shared_from_this()](beast::error_code ec, size_t) {
      --self->server_.InFlight();
      // Recorded after the write even when it failed, with the body size as bytes out.
      self->Record(self->status_, self->response_.body().size(), self->replyStart_);
      if (ec) return;
      if (self->response_.keep_alive()) {
        self->ReadRequest();
      } else {
        self->Linger();
      }
    });
  }

  void Record(int status, size_t bytesOut, std::string_view replyStart) {
    HttpObserver* o = server_.Observer();
    if (o == nullptr) return;
    HttpRequestRecord record;
    record.peerAddress = peer_;
    record.method = method_;
    record.path = path_;
    record.status = status;
    record.bytesIn = bytesIn_;
    record.bytesOut = bytesOut;
    record.milliseconds = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
    record.replyStart = replyStart;
    record.clientAddress = client_;
    o->RequestFinished(record);
  }

  // Closes our side, then reads (and drops) what the client still sends for a short while.
  void Linger() {
    beast::error_code ignored;
    // After the half-close the client sees the end of the answer, while the data it is still
    // sending goes on being read.
    stream_.socket().shutdown(tcp::socket::shutdown_send, ignored);
    stream_.expires_after(kLingerTime);
    DrainSome();
  }

  void DrainSome() {
    stream_.async_read_some(asio::buffer(drain_), [self = shared_from_this()](beast::error_code ec, size_t n) {
      self->drained_ += n;
      // Ends on any error, the 2 s deadline and the client's close included, or after
      // kLingerBytes. The last reference then goes and the socket closes.
      if (!ec && self->drained_ < kLingerBytes) self->DrainSome();
    });
  }

  Server& server_;
  const HttpLimits& limits_;
  beast::tcp_stream stream_;
  std::string peer_;
  beast::flat_buffer buffer_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::response<http::string_body> response_;
  Clock::time_point start_ = Clock::now();
  std::string method_ = "-", path_ = "-", replyStart_, client_;
  size_t bytesIn_ = 0, drained_ = 0, scanned_ = 0;
  int status_ = 0;
  unsigned version_ = 11;
  bool keepAlive_ = false;
  std::array<char, 4096> drain_{};
};

}  // namespace

void HttpServer::Impl::Accept() {
  // Each accepted socket gets its own strand, which the Connection's stream keeps as its executor.
  acceptor_.async_accept(asio::make_strand(io_), [this](beast::error_code ec, tcp::socket socket) {
    // Checked first: after Stop closes the acceptor, the pending accept completes and the loop
    // ends here.
    if (!acceptor_.is_open()) return;
    if (!ec) {
      Admit(std::move(socket));
      Accept();
      return;
    }
    // Out of file descriptors (or another passing failure): pause instead of spinning.
    acceptPause_.expires_after(std::chrono::milliseconds(50));
    acceptPause_.async_wait([this](beast::error_code) { Accept(); });
  });
}

void HttpServer::Impl::Admit(tcp::socket socket) {
  beast::error_code ec;
  // A peer that has already gone has no remote endpoint, and its socket is dropped without being
  // counted.
  const tcp::endpoint remote = socket.remote_endpoint(ec);
  if (ec) return;
  socket.set_option(tcp::no_delay(true), ec);
  std::string peer = remote.address().to_string();
  {
    std::lock_guard lock(countMutex_);
    // operator[] inserts a zero entry. It is erased again on refusal if still zero, so a refused
    // address with no open connections leaves no entry.
    size_t& fromPeer = perAddress_[peer];
    if (open_ >= limits_.maxConnections || fromPeer >= limits_.maxPerAddress) {
      // When both limits are reached, the per-address one is reported.
      const bool perAddress = fromPeer >= limits_.maxPerAddress;
      if (fromPeer == 0) perAddress_.erase(peer);
      if (observer_ != nullptr) observer_->ConnectionRefused(peer, perAddress);
      return;  // the socket closes as it goes
    }
    ++open_;
    ++fromPeer;
  }
  // From here the Connection owns the socket, and its destructor undoes both counts.
  std::make_shared<Connection>(*this, std::move(socket), std::move(peer))->Start();
}

HttpServer::HttpServer(HttpLimits limits, HttpHandler handler, HttpRefusal refusal, HttpObserver* observer,
                       int workerThreads)
    : impl_(std::make_shared<Impl>(limits, std::move(handler), std::move(refusal), observer, workerThreads)) {}
HttpServer::~HttpServer() = default;
int HttpServer::Bind(const std::string& host, int port) { return impl_->Bind(host, port); }
bool HttpServer::Run(int networkThreads) { return impl_->Run(networkThreads); }
void HttpServer::Stop() { impl_->Stop(); }

}  // namespace plimo::server
