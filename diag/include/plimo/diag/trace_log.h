// The optional trace of the main window's methods: one text file per process in the current
// directory, written only while the level read from the settings is not 0, deleted at a normal exit.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plimo::diag {

// Levels of the trace lines: methods at 1; paint requests and wallpaper composition exits at 3.
inline constexpr uint32_t kTraceMethods = 1;
inline constexpr uint32_t kTracePaint = 3;

// Flags of Write: the low byte picks the prefix, the second byte the line end; 0 takes the default.
inline constexpr uint32_t kPrefixNone = 1;
inline constexpr uint32_t kPrefixTime = 2;     // "hh:mm:ss.mmm  "
inline constexpr uint32_t kPrefixBlanks = 3;   // 14 blanks, the width of the time
inline constexpr uint32_t kEndLine = 0x200;    // CR LF
inline constexpr uint32_t kEndNone = 0x100;    // the line goes on with the next write

// Local wall-clock time of a trace line.
struct TraceTime {
  int hour = 0, minute = 0, second = 0, millisecond = 0;
};
TraceTime LocalTraceTime();
std::string FormatTraceTime(const TraceTime& t);  // 14 characters

// "<dir>/<app><pid as 8 hex digits>.log"
std::string TraceFileName(std::string_view currentDir, std::string_view appName, uint32_t processId);

class TraceLog {
 public:
  // The one log of the process, named from the current directory at its first use.
  static TraceLog& Instance();

  explicit TraceLog(std::string fileName);
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;
  // Closes the file but keeps it: only Close marks a normal end.
  ~TraceLog();

  // Creates (empties) the file the first time a non-zero level is set.
  void SetLevel(uint32_t level);
  // Writes one line or line piece when level <= Level(); always returns 1.
  int Write(uint32_t level, std::string_view text, uint32_t flags = 0);
  // Closes and deletes the file.
  void Close();

  uint32_t Level() const { return level_; }
  const std::string& FileName() const { return fileName_; }
  bool IsOpen() const { return isOpen_; }

 private:
  void CreateFile();

  uint32_t level_ = 0;
  std::string fileName_;
  bool isOpen_ = false;
  bool deleteOnClose_ = true;
  bool midLine_ = false;
  int fd_ = -1;
};

// Writes "<method>() Start" on construction and "<method>() Exit" when it goes out of scope.
class TraceScope {
 public:
  explicit TraceScope(std::string_view method, uint32_t startLevel = kTraceMethods,
                      uint32_t exitLevel = kTraceMethods);
  TraceScope(TraceLog& log, std::string_view method, uint32_t startLevel = kTraceMethods,
             uint32_t exitLevel = kTraceMethods);
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;
  ~TraceScope();

 private:
  TraceLog& log_;
  std::string method_;
  uint32_t exitLevel_;
};

}  // namespace plimo::diag
