// Loopback sockets for tests that behave as an attacker would: many connections, slow bytes,
// endless headers, pipelined requests. Each connection may come from its own 127.x.y.z address.
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>

namespace plimo::testing {

// Hundreds of sockets need more than the usual soft limit of open files.
inline void RaiseOpenFileLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    ::setrlimit(RLIMIT_NOFILE, &limit);
  }
}

class LoopbackSocket {
 public:
  LoopbackSocket() = default;
  ~LoopbackSocket() { Close(); }
  LoopbackSocket(const LoopbackSocket&) = delete;
  LoopbackSocket& operator=(const LoopbackSocket&) = delete;

  // Connects from `source` (any address of 127.0.0.0/8) to 127.0.0.1:port.
  bool Connect(int port, const char* source = "127.0.0.1") {
    Close();
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, source, &local.sin_addr);
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) return false;
    const int one = 1;
    ::setsockopt(fd_, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }

  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool IsOpen() const { return fd_ >= 0; }

  // False once the server has closed or reset the connection.
  bool Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += static_cast<size_t>(n);
    }
    return true;
  }

  // What arrives within `ms` (or until the server closes), without waiting for more after that.
  std::string Receive(int ms) {
    std::string out;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (ReadSome(out, end)) {
    }
    return out;
  }

  // Reads until `count` complete answers with a Content-Length have arrived, or `ms` passed.
  std::string ReceiveAnswers(int count, int ms) {
    std::string all;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (CountAnswers(all) < count && !closedByPeer_ && ReadSome(all, end)) {
    }
    return all;
  }

  // True when the server has closed the connection: the next read gives end of stream or a reset.
  bool PeerClosed() {
    if (closedByPeer_) return true;
    char buf[4096];
    for (;;) {
      const ssize_t n = ::recv(fd_, buf, sizeof buf, MSG_DONTWAIT);
      if (n > 0) continue;
      if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) closedByPeer_ = true;
      return closedByPeer_;
    }
  }

  // Complete answers in `bytes`: each a header and the body its Content-Length announces.
  static int CountAnswers(const std::string& bytes) {
    int n = 0;
    size_t at = 0;
    for (;;) {
      const size_t end = bytes.find("\r\n\r\n", at);
      if (end == std::string::npos) return n;
      const size_t length = bytes.find("Content-Length: ", at);
      if (length == std::string::npos || length > end) return n;
      const size_t size = std::stoul(bytes.substr(length + 16));
      if (bytes.size() < end + 4 + size) return n;
      ++n;
      at = end + 4 + size;
    }
  }

 private:
  // Appends what one read brings before `end`; false when the time is up or the server closed.
  bool ReadSome(std::string& out, std::chrono::steady_clock::time_point end) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(left.count())) <= 0) return false;
    char buf[8192];
    const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) {
      closedByPeer_ = true;
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
    return true;
  }

  int fd_ = -1;
  bool closedByPeer_ = false;
};

// Resident memory of a process in KiB, from /proc; -1 when it cannot be read.
inline long ResidentKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

}  // namespace plimo::testing
