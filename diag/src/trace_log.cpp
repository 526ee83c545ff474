/*
 * Implements the trace log and its scopes: time stamps, the per-process file name, a file created
 * only when a non-zero level is first set, and writes filtered by level. midLine_ links
 * consecutive Write calls: after a piece written with kEndNone, the next piece gets no prefix.
 * TraceScope writes its Start line when it is built and its Exit line when it is destroyed, each
 * through the same log.
 */
#include "plimo/diag/trace_log.h"

#include "plimo/platform/system.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace plimo::diag {

TraceTime LocalTraceTime() {
  const auto now = std::chrono::system_clock::now();
  const auto sinceEpoch = now.time_since_epoch();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  // Milliseconds come from the same instant as the seconds, e.g. 1234567 ms since the epoch gives
  // 567.
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch).count() % 1000;
  return TraceTime{local.tm_hour, local.tm_min, local.tm_sec, static_cast<int>(ms)};
}

std::string FormatTraceTime(const TraceTime& t) {
  char buf[32];
  // Always 14 characters, e.g. "09:05:03.007  ", the width that kPrefixBlanks matches.
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d.%03d  ", t.hour, t.minute, t.second, t.millisecond);
  return buf;
}

std::string TraceFileName(std::string_view currentDir, std::string_view appName, uint32_t processId) {
  char pid[16];
  // Lowercase hex padded to 8 digits, e.g. pid 4660 gives "00001234".
  std::snprintf(pid, sizeof pid, "%08x", processId);
  std::string name(currentDir);
  name += '/';
  name += appName;
  name += pid;
  name += ".log";
  return name;
}

TraceLog& TraceLog::Instance() {
  // The static is initialised once, at the first call, so the name keeps the current directory of
  // that moment even if the directory changes later.
  static TraceLog log([] {
    char dir[1024];
    // A folder name too long for the buffer leaves the log relative to the current folder.
    const char* cwd = ::getcwd(dir, sizeof dir);
    return TraceFileName(cwd != nullptr ? cwd : ".", platform::ProgramBaseName(),
                         static_cast<uint32_t>(::getpid()));
  }());
  return log;
}

TraceLog::TraceLog(std::string fileName) : fileName_(std::move(fileName)) {}

TraceLog::~TraceLog() {
  if (fd_ >= 0) ::close(fd_);
}

void TraceLog::SetLevel(uint32_t level) {
  level_ = level;
  // Only the first non-zero level creates the file. Later changes, including back to 0 and up
  // again, neither reopen nor empty it.
  if (!isOpen_ && level != 0) CreateFile();
}

void TraceLog::CreateFile() {
  // An existing file (a crashed run with the same process id) is emptied. A file that cannot be
  // created costs only the lines: the log counts as open and its writes go nowhere.
  fd_ = ::open(fileName_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0644);
  isOpen_ = true;
}

int TraceLog::Write(uint32_t level, std::string_view text, uint32_t flags) {
  // With level_ 0 only level-0 lines pass. Lines that pass while no file exists still update
  // midLine_ but are dropped below.
  if (level > level_) return 1;
  // Example: flags 0x103 give blanks and no line end, and flags 0 give the time and CR LF.
  const uint32_t prefix = (flags & 0xFFu) != 0 ? (flags & 0xFFu) : kPrefixTime;
  const uint32_t end = (flags & 0xFF00u) != 0 ? (flags & 0xFF00u) : kEndLine;
  std::string piece;
  // A prefix goes only at the start of a line. kPrefixNone or any unknown low byte gives none.
  if (!midLine_) {
    if (prefix == kPrefixTime) piece = FormatTraceTime(LocalTraceTime());
    if (prefix == kPrefixBlanks) piece.assign(14, ' ');
  }
  piece += text;
  // Any end value other than kEndLine, unknown ones included, leaves the line open.
  if (end == kEndLine) {
    piece += "\r\n";
    midLine_ = false;
  } else {
    midLine_ = true;
  }
  if (fd_ >= 0) {
    ssize_t n;
    // Retried when a signal interrupts the write before it starts.
    do {
      n = ::write(fd_, piece.data(), piece.size());
    } while (n < 0 && errno == EINTR);
  }
  return 1;
}

void TraceLog::Close() {
  // isOpen_ stays true after Close, so a later SetLevel does not create the file again.
  if (fd_ < 0) return;
  ::close(fd_);
  fd_ = -1;
  if (deleteOnClose_) ::unlink(fileName_.c_str());
}

TraceScope::TraceScope(std::string_view method, uint32_t startLevel, uint32_t exitLevel)
    : TraceScope(TraceLog::Instance(), method, startLevel, exitLevel) {}

TraceScope::TraceScope(TraceLog& log, std::string_view method, uint32_t startLevel, uint32_t exitLevel)
    : log_(log), method_(method), exitLevel_(exitLevel) {
  // Default flags give a time prefix and CR LF.
  log_.Write(startLevel, method_ + "() Start");
}

// The exit level may differ from the start level, e.g. kTracePaint for wallpaper composition
// exits.
TraceScope::~TraceScope() { log_.Write(exitLevel_, method_ + "() Exit"); }

}  // namespace plimo::diag
