// One exit-status convention and one message form for every plimo-tool command.
//
//   0  done
//   1  the input was read and refused: a file fails its checks, a code is not valid, a server said no
//   2  the command could not run: a wrong or missing argument, a file that cannot be opened, read or
//      written, a failed exchange with a server
//
// Errors are one line on stderr: "plimo-tool COMMAND: [FILE: ]MESSAGE[: REASON]", where MESSAGE is
// the game's own text when the game has one, and REASON says in plain words what went wrong.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plimo::tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;
inline constexpr int kExitCannotRun = 2;

// The convention as --help prints it.
extern const char* const kExitStatusHelp;

// Prints the error line and returns status. file and reason are left out when empty.
int Report(int status, std::string_view command, std::string_view file, std::string_view message,
           std::string_view reason = {});

// A usage mistake: "plimo-tool COMMAND: MESSAGE (see 'plimo-tool COMMAND --help')", status 2.
int UsageError(std::string_view command, std::string_view message);

// Plain words for a platform error number (2 "no such file", 5 "permission denied", ...).
std::string ErrorReason(uint32_t error);

// "OPTION has C C, which code page N cannot keep" for the characters of text that would not come back
// unchanged from the code page; empty when there are none.
std::string OutsideCodePageReason(std::string_view option, std::string_view text, uint32_t codePage);

// A rank file result (2004 or 2005 with its detail) as the game words it, with the reason; status
// 2 for an access error, 1 for a file that fails its checks.
int ReportRankFailure(std::string_view command, std::string_view file, int result, int32_t detail);

}  // namespace plimo::tool
