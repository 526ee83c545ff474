// A private PulseAudio daemon with one null sink, reached through a socket in a scratch folder, and a
// recorder of that sink's monitor. Everything is bounded in time and stopped again.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plimo::testing {

class SoundServer {
 public:
  SoundServer();
  ~SoundServer();
  SoundServer(const SoundServer&) = delete;
  SoundServer& operator=(const SoundServer&) = delete;

  // True once the daemon answers; the reason otherwise.
  bool Ready() const { return ready_; }
  const std::string& Failure() const { return failure_; }
  // "unix:PATH", for PULSE_SERVER.
  std::string Address() const { return "unix:" + socket_; }

  // Starts recording the null sink's monitor (mono, 16 bits, kRecordRate); true once data flows.
  bool StartRecording();
  // Stops the recorder and returns what it heard.
  std::vector<int16_t> StopRecording();

  static constexpr unsigned kRecordRate = 48000;

 private:
  std::string dir_, socket_, recording_;
  pid_t daemon_ = -1;
  pid_t recorder_ = -1;
  bool ready_ = false;
  std::string failure_;
};

}  // namespace plimo::testing
