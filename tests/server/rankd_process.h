// A real plimo-rankd started for a test: its own port on 127.0.0.1, stopped with SIGTERM.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace plimo::testing {

class RankdProcess {
 public:
  // Starts `program --listen 127.0.0.1:0 --db db [args]` and waits for its "listening on" line.
  RankdProcess(const std::string& program, const std::string& db, const std::string& logFile,
               const std::vector<std::string>& args = {}) {
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) ::dup2(log, 2);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<const char*> argv = {program.c_str(), "--listen", "127.0.0.1:0", "--db", db.c_str()};
      for (const std::string& a : args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      ::execv(program.c_str(), const_cast<char* const*>(argv.data()));
      ::_exit(127);
    }
    ::close(out[1]);
    std::string line;
    pollfd p{out[0], POLLIN, 0};
    while (line.find('\n') == std::string::npos && ::poll(&p, 1, 15000) > 0) {
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      line.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    firstLine_ = line.substr(0, line.find('\n'));
    const std::string prefix = "listening on 127.0.0.1:";
    if (firstLine_.rfind(prefix, 0) == 0) port_ = std::stoi(firstLine_.substr(prefix.size()));
  }
  ~RankdProcess() { Stop(); }
  RankdProcess(const RankdProcess&) = delete;
  RankdProcess& operator=(const RankdProcess&) = delete;

  int Port() const { return port_; }
  pid_t Pid() const { return pid_; }

  // SIGKILL: no chance to finish anything.
  void Kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::string& FirstLine() const { return firstLine_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }

  // SIGTERM and wait; the exit status (0 for a clean stop), or -1 when it died of a signal or
  // had to be killed because it did not stop within 20 seconds.
  int Stop() {
    if (pid_ <= 0) return status_;
    ::kill(pid_, SIGTERM);
    int status = 0;
    pid_t done = 0;
    for (int waited = 0; (done = ::waitpid(pid_, &status, WNOHANG)) == 0 && waited < 2000; ++waited) ::usleep(10000);
    if (done == 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
    }
    pid_ = -1;
    status_ = done != 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return status_;
  }

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  int status_ = -1;
  std::string firstLine_;
};

}  // namespace plimo::testing
