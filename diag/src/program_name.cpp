/*
 * Finds the running program's file name, without folders or its last extension, from the
 * /proc/self/exe link; "plimo" stands in when the link cannot be read.
 */
#include <unistd.h>

#include <string>

#include "plimo/diag/trace_log.h"

namespace plimo::diag {

std::string ProgramBaseName() {
  std::string path;
  char buf[4096];
  const ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n > 0) path.assign(buf, static_cast<size_t>(n));
  if (path.empty()) path = "plimo";
  const auto slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const auto dot = name.find_last_of('.');
  // dot > 0 keeps a name that starts with its only dot, such as ".x", whole.
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace plimo::diag
