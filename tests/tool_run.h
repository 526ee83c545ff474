// Runs plimo-tool as a separate process, as a script would, and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace plimo::testing {

struct ToolRun {
  int status = -1;  // the exit status, -1 when the tool did not exit normally
  std::string out;  // stdout and stderr together
};

// arguments: the shell words after the program; environment: words put before it ("env LC_ALL=C").
inline ToolRun RunTool(const std::string& program, const std::string& arguments, const std::string& environment = "") {
  const std::string command = environment + " '" + program + "' " + arguments + " 2>&1";
  ToolRun run;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buf[512];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0) run.out.append(buf, n);
  const int status = ::pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

}  // namespace plimo::testing
