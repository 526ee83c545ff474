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
  // Starts `program --listen 127.0.0.1:0 --db db extraArgs...` and waits for its "listening on"
  // line (and the "admin listening on" line before it, when --admin-listen is among extraArgs).
  RankdProcess(const std::string& program, const std::string& db, const std::string& logFile,
               const std::vector<std::string>& extraArgs = {}) {
    std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--db", db};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], 1);
      const int log = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
      if (log >= 0) ::dup2(log, 2);
      ::close(out[0]);
      ::close(out[1]);
      ::execv(program.c_str(), argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    const std::string listening = "listening on ";
    std::string text;
    pollfd p{out[0], POLLIN, 0};
    auto hasLine = [&] { return text.rfind("\n" + listening) != std::string::npos || text.rfind(listening, 0) == 0; };
    while (!(hasLine() && text.back() == '\n') && ::poll(&p, 1, 15000) > 0) {
      char buf[256];
      const ssize_t n = ::read(out[0], buf, sizeof buf);
      if (n <= 0) break;
      text.append(buf, static_cast<size_t>(n));
    }
    ::close(out[0]);
    const std::string address = "127.0.0.1:";
    for (size_t start = 0; start < text.size();) {
      const size_t end = text.find('\n', start);
      const std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
      if (line.rfind("admin " + listening + address, 0) == 0) {
        adminPort_ = std::stoi(line.substr(("admin " + listening + address).size()));
      } else if (firstLine_.empty() || line.rfind(listening, 0) == 0) {
        firstLine_ = line;
      }
      if (end == std::string::npos) break;
      start = end + 1;
    }
    if (firstLine_.rfind(listening + address, 0) == 0) port_ = std::stoi(firstLine_.substr((listening + address).size()));
  }
  ~RankdProcess() { Stop(); }
  RankdProcess(const RankdProcess&) = delete;
  RankdProcess& operator=(const RankdProcess&) = delete;

  int Port() const { return port_; }
  int AdminPort() const { return adminPort_; }  // 0 without an admin listener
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
  int adminPort_ = 0;
  int status_ = -1;
  std::string firstLine_;
};

}  // namespace plimo::testing
