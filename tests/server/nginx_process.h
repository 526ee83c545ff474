// Debian's nginx for a test: its own prefix, configuration, pid, logs and temporary folders in a
// scratch folder, on a loopback port, never as root (run by root, it drops to nobody first).
#pragma once

#include <arpa/inet.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace plimo::testing {

// A port free on 127.0.0.1 a moment ago.
inline int FreeLoopbackPort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof addr;
  int port = -1;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &size) == 0) {
    port = ntohs(addr.sin_port);
  }
  ::close(fd);
  return port;
}

inline bool Accepts(int port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(static_cast<uint16_t>(port));
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  ::close(fd);
  return ok;
}

class NginxProcess {
 public:
  // Serves `site` (the text of a site file: server and upstream blocks) with the main
  // configuration made here, from the folder `prefix` (made by the caller, removed by it too).
  NginxProcess(const std::string& program, const std::string& prefix, const std::string& site, int port)
      : prefix_(prefix), port_(port) {
    for (const char* sub : {"", "/temp"}) ::mkdir((prefix + sub).c_str(), 0755);
    std::ofstream(prefix + "/site.conf") << site;
    std::ofstream(prefix + "/nginx.conf")
        << "daemon off;\nworker_processes 1;\npid " << prefix << "/nginx.pid;\nerror_log " << prefix
        << "/error.log info;\nevents { worker_connections 512; }\nhttp {\n  access_log " << prefix
        << "/access.log;\n  client_body_temp_path " << prefix << "/temp/body;\n  proxy_temp_path " << prefix
        << "/temp/proxy;\n  fastcgi_temp_path " << prefix << "/temp/fastcgi;\n  uwsgi_temp_path " << prefix
        << "/temp/uwsgi;\n  scgi_temp_path " << prefix << "/temp/scgi;\n  include " << prefix << "/site.conf;\n}\n";
    // Run by root (as CI is), the files go to nobody, and so does the process before nginx starts.
    const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
    if (nobody != nullptr) {
      for (const char* sub : {"", "/temp", "/site.conf", "/nginx.conf"}) {
        if (::chown((prefix + sub).c_str(), nobody->pw_uid, nobody->pw_gid) != 0) return;
      }
    }
    pid_ = ::fork();
    if (pid_ == 0) {
      if (nobody != nullptr &&
          (::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 || ::setuid(nobody->pw_uid) != 0)) {
        ::_exit(126);
      }
      const std::string err = prefix + "/error.log", conf = prefix + "/nginx.conf";
      ::execl(program.c_str(), program.c_str(), "-p", (prefix + "/").c_str(), "-e", err.c_str(), "-c", conf.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    for (int i = 0; i < 1000 && !Accepts(port_); ++i) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    running_ = Accepts(port_);
  }
  ~NginxProcess() { Stop(); }
  NginxProcess(const NginxProcess&) = delete;
  NginxProcess& operator=(const NginxProcess&) = delete;

  bool Running() const { return running_; }
  int Port() const { return port_; }
  std::string ErrorLog() const {
    std::ifstream in(prefix_ + "/error.log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // A fast stop (SIGTERM), killed when it takes longer than 10 seconds.
  void Stop() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int i = 0; i < 1000 && (done = ::waitpid(pid_, &status, WNOHANG)) == 0; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (done == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    running_ = false;
  }

 private:
  std::string prefix_;
  int port_;
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace plimo::testing
