// Exact bytes over a loopback socket: for requests no well-behaved client would send.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <string>

namespace plimo::testing {

struct RawReply {
  int status = 0;    // HTTP status, 0 when there was no answer
  std::string body;  // after the blank line
};

// Sends `request` as it stands to 127.0.0.1:port, from the loopback address `from` (as
// "127.0.0.7") when one is given, and reads the answer.
inline RawReply RawExchange(int port, const std::string& request, const std::string& from = {}) {
  RawReply reply;
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return reply;
  timeval timeout{10, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  ::inet_pton(AF_INET, from.c_str(), &local.sin_addr);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if ((!from.empty() && ::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) ||
      ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    ::close(fd);
    return reply;
  }
  size_t sent = 0;
  while (sent < request.size()) {
    const ssize_t n = ::send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;  // the server may refuse before reading everything
    sent += static_cast<size_t>(n);
  }
  // Reads to the end of the announced body: after a refusal the server may keep the connection
  // open for a while, draining what the client still sends.
  std::string all;
  char buf[4096];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) {
    all.append(buf, static_cast<size_t>(n));
    const size_t end = all.find("\r\n\r\n");
    const size_t length = all.find("Content-Length: ");
    if (end != std::string::npos && length != std::string::npos && length < end &&
        all.size() >= end + 4 + std::stoul(all.substr(length + 16))) {
      break;
    }
  }
  ::close(fd);
  if (all.rfind("HTTP/1.", 0) == 0 && all.size() > 12) reply.status = std::stoi(all.substr(9, 3));
  const size_t split = all.find("\r\n\r\n");
  if (split != std::string::npos) reply.body = all.substr(split + 4);
  return reply;
}

// A POST as the game sends it: HTTP/1.0, no Content-Type.
inline RawReply PostForm(int port, const std::string& body, const std::string& path = "/ktw/regscore.cgi") {
  return RawExchange(port, "POST " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: plimo\r\nContent-Length: " +
                               std::to_string(body.size()) + "\r\n\r\n" + body);
}

inline RawReply Get(int port, const std::string& path) {
  return RawExchange(port, "GET " + path + " HTTP/1.0\r\nHost: 127.0.0.1\r\n\r\n");
}

}  // namespace plimo::testing
