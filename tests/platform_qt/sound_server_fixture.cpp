#include "sound_server_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace plimo::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Starts program with args; stdout and stderr go to logPath. -1 when it cannot start.
pid_t Spawn(const std::vector<std::string>& args, const std::string& logPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, logPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Asks the process to end and waits up to two seconds before killing it.
void Stop(pid_t& pid, int signal) {
  if (pid <= 0) return;
  kill(pid, signal);
  for (int i = 0; i < 40; ++i) {
    if (waitpid(pid, nullptr, WNOHANG) == pid) {
      pid = -1;
      return;
    }
    std::this_thread::sleep_for(50ms);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  pid = -1;
}

// Runs a command to its end (at most ten seconds); its exit status, or -1.
int Run(const std::vector<std::string>& args, const std::string& logPath) {
  pid_t pid = Spawn(args, logPath);
  if (pid <= 0) return -1;
  for (int i = 0; i < 200; ++i) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::this_thread::sleep_for(50ms);
  }
  Stop(pid, SIGKILL);
  return -1;
}

}  // namespace

SoundServer::SoundServer() {
  char pattern[] = "/tmp/plimo-sound-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    failure_ = "no scratch folder";
    return;
  }
  dir_ = pattern;
  fs::create_directories(dir_ + "/home");
  fs::create_directories(dir_ + "/run");
  fs::permissions(dir_ + "/run", fs::perms::owner_all);
  socket_ = dir_ + "/run/native";
  recording_ = dir_ + "/heard.raw";
  // The daemon and every client of this process find their files here, never the user's own.
  setenv("HOME", (dir_ + "/home").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (dir_ + "/run").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir_ + "/home/.config").c_str(), 1);
  setenv("PULSE_SERVER", Address().c_str(), 1);
  unsetenv("DBUS_SESSION_BUS_ADDRESS");
  daemon_ = Spawn({"pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                   "--realtime=no", "--high-priority=no", "--log-target=stderr", "-L", "module-null-sink sink_name=null",
                   "-L", "module-native-protocol-unix auth-anonymous=1 socket=" + socket_},
                  dir_ + "/daemon.log");
  if (daemon_ <= 0) {
    failure_ = "pulseaudio did not start (is it installed? tools/deps.sh installs it)";
    return;
  }
  for (int i = 0; i < 100 && !ready_; ++i) {
    std::this_thread::sleep_for(100ms);
    ready_ = fs::exists(socket_) && Run({"pactl", "-s", Address(), "info"}, dir_ + "/pactl.log") == 0;
  }
  if (!ready_) failure_ = "pulseaudio did not answer within ten seconds; see " + dir_ + "/daemon.log";
}

SoundServer::~SoundServer() {
  Stop(recorder_, SIGINT);
  Stop(daemon_, SIGTERM);
  if (!dir_.empty() && ready_) {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
}

bool SoundServer::StartRecording() {
  // What an earlier recording left must not pass for data of this one.
  std::error_code ignored;
  fs::remove(recording_, ignored);
  recorder_ = Spawn({"parec", "-s", Address(), "-d", "null.monitor", "--raw", "--format=s16le",
                     "--rate=" + std::to_string(kRecordRate), "--channels=1", "--latency-msec=10", recording_},
                    dir_ + "/parec.log");
  if (recorder_ <= 0) return false;
  // The monitor delivers silence while nothing plays, so data flowing means the recorder listens.
  for (int i = 0; i < 100; ++i) {
    std::error_code ec;
    if (fs::exists(recording_) && fs::file_size(recording_, ec) > 0) return true;
    std::this_thread::sleep_for(50ms);
  }
  return false;
}

std::vector<int16_t> SoundServer::StopRecording() {
  Stop(recorder_, SIGINT);
  std::ifstream in(recording_, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
  }
  return samples;
}

}  // namespace plimo::testing
