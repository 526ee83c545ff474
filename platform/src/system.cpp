/*
 * Linux versions of platform queries: a wrapping millisecond tick count from the monotonic clock,
 * and paths derived from the running executable's /proc/self/exe link and from the XDG data
 * directory rules.
 */
#include "plimo/platform/system.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <ctime>

namespace plimo::platform {
namespace {

std::string ExecutablePath() {
  char buf[PATH_MAX];
  // readlink does not add a terminating zero, so one byte is held back; a failure gives an empty
  // path, which ProgramDirectory turns into "./" and ProgramBaseName into "plimo".
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace

uint32_t GetTickCount() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  // 5 s plus 250,000,000 ns gives 5250; truncating to 32 bits wraps about every 49.7 days.
  const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1'000'000u;
  return static_cast<uint32_t>(ms);  // wraps by design
}

std::string ProgramDirectory() {
  const std::string exe = ExecutablePath();
  const auto slash = exe.find_last_of('/');
  if (slash == std::string::npos) return "./";
  // Keeps the trailing slash: "/opt/x/plimo" gives "/opt/x/".
  return exe.substr(0, slash + 1);
}

std::string ProgramBaseName() {
  const std::string exe = ExecutablePath();
  if (exe.empty()) return "plimo";
  const auto slash = exe.find_last_of('/');
  std::string name = slash == std::string::npos ? exe : exe.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // dot > 0 keeps a name that starts with its only dot whole; "plimo.bin" becomes "plimo".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

std::string DataDirectory() {
  std::string base;
  // XDG_DATA_HOME counts only when absolute; with no usable HOME either, the program directory is
  // returned without the Plimo folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
    base = xdg;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    return ProgramDirectory();
  }
  if (base.back() != '/') base += '/';
  return base + "Plimo/";
}

}  // namespace plimo::platform
