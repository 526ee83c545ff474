// A server on 127.0.0.1 for one connection: it records the request and answers with fixed bytes,
// or keeps the connection open without answering until it is destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace plimo::testing {

// Serve runs on its own thread from construction; Request blocks until that thread has finished
// reading and answering, and the destructor releases a stalled connection and joins the thread.
class LoopbackServer {
 public:
  enum class Mode { Answer, Stall };

  explicit LoopbackServer(std::string response, Mode mode = Mode::Answer)
      : response_(std::move(response)), mode_(mode) {
    listen_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    // Port 0 lets the kernel choose a free port; without a listening socket no test can run, so
    // failure aborts.
    if (::bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(listen_, 4) != 0) std::abort();
    socklen_t len = sizeof addr;
    ::getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    // The thread starts last, after port_ and every member Serve reads are set.
    thread_ = std::thread([this] { Serve(); });
  }

  ~LoopbackServer() {
    {
      std::lock_guard lock(mutex_);
      // stop_ is set under the mutex so that a Serve waiting in Stall mode sees it when woken.
      stop_ = true;
    }
    stopped_.notify_all();
    ::shutdown(listen_, SHUT_RDWR);
    // The join waits for Serve to return, and the listening socket is closed only after that, so
    // the thread never uses a closed descriptor.
    thread_.join();
    ::close(listen_);
  }

  uint16_t Port() const { return port_; }
  std::string Host() const { return "127.0.0.1:" + std::to_string(port_); }

  // The request as read, once the server has answered.
  std::string Request() {
    std::unique_lock lock(mutex_);
    // If no client ever connects, done_ is set once the ten-second accept wait runs out, and the
    // request is empty.
    served_.wait(lock, [this] { return done_; });
    return request_;
  }

 private:
  static bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    // Each wait, for a connection or for more bytes, lasts at most ten seconds.
    return ::poll(&p, 1, 10000) == 1;
  }

  void Serve() {
    std::string request;
    int conn = -1;
    if (Readable(listen_)) conn = ::accept(listen_, nullptr, nullptr);
    if (conn >= 0) {
      // Headers, then as many body bytes as Content-Length says.
      size_t wanted = std::string::npos;
      char buf[4096];
      while (request.size() < wanted && Readable(conn)) {
        const ssize_t n = ::recv(conn, buf, sizeof buf, 0);
        if (n <= 0) break;
        request.append(buf, static_cast<size_t>(n));
        const size_t end = request.find("\r\n\r\n");
        if (end != std::string::npos && wanted == std::string::npos) {
          const size_t at = request.find("Content-Length: ");
          const size_t length = at < end ? std::strtoul(request.c_str() + at + 16, nullptr, 10) : 0;
          wanted = end + 4 + length;
        }
      }
      if (mode_ == Mode::Answer) {
        size_t sent = 0;
        while (sent < response_.size()) {
          // MSG_NOSIGNAL keeps a peer that has closed from raising SIGPIPE in the test process.
          const ssize_t n = ::send(conn, response_.data() + sent, response_.size() - sent, MSG_NOSIGNAL);
          if (n <= 0) break;
          sent += static_cast<size_t>(n);
        }
      }
    }
    {
      std::unique_lock lock(mutex_);
      // The request is published and waiters are woken before a Stall wait, so Request returns
      // while the connection stays open until the destructor sets stop_.
      request_ = request;
      done_ = true;
      served_.notify_all();
      if (mode_ == Mode::Stall) stopped_.wait(lock, [this] { return stop_; });
    }
    if (conn >= 0) ::close(conn);
  }

  std::string response_;
  Mode mode_;
  int listen_ = -1;
  uint16_t port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable served_, stopped_;
  bool done_ = false, stop_ = false;
  std::string request_;
};

}  // namespace plimo::testing
