/*
 * Builds the single stderr line every plimo-tool error takes and turns platform error numbers and
 * rank-file results into plain-word reasons for it. Report assembles and prints the line and hands
 * back the exit status it was given, so callers can write `return Report(...)`. UsageError,
 * ReportRankFailure and the reason helpers all end up in Report or feed its reason argument. A
 * helper that has no words for a rank detail returns an empty string, which makes Report leave the
 * reason off.
 */
#include "report.h"

#include <cstdio>

#include "plimo/platform/code_page.h"
#include "plimo/platform/win_error.h"
#include "plimo/ranking/rank_file.h"
#include "plimo/ranking/rank_format.h"

namespace plimo::tool {

const char* const kExitStatusHelp =
    "exit status: 0 done; 1 the input was read and refused (a file fails its checks, a code is not\n"
    "valid, a server said no); 2 the command could not run (a wrong or missing argument, a file that\n"
    "cannot be opened, read or written, a failed exchange with a server).\n"
    "errors: one line on stderr, \"plimo-tool COMMAND: FILE: MESSAGE: REASON\" (FILE and REASON only\n"
    "when there is one; MESSAGE is the game's own text where the game has one).\n";

// Parts are joined with ": ", and empty file or reason parts are skipped along with their
// separator. Example: command "check", file "", message "bad code", reason "" gives "plimo-tool
// check: bad code". The line is written with one fputs call.
int Report(int status, std::string_view command, std::string_view file, std::string_view message,
           std::string_view reason) {
  std::string line = "plimo-tool ";
  line += command;
  line += ": ";
  if (!file.empty()) {
    line += file;
    line += ": ";
  }
  line += message;
  if (!reason.empty()) {
    line += ": ";
    line += reason;
  }
  line += '\n';
  std::fputs(line.c_str(), stderr);
  return status;
}

// The help hint is appended to the message itself, so it comes last on the line. No file or reason
// is passed, so the line is just "plimo-tool CMD: MESSAGE (see ...)".
int UsageError(std::string_view command, std::string_view message) {
  std::string text(message);
  text += " (see 'plimo-tool ";
  text += command;
  text += " --help')";
  return Report(kExitCannotRun, command, {}, text);
}

// Two of the constants share one wording. Any number not listed falls to "system error N", so the
// result is never empty.
std::string ErrorReason(uint32_t error) {
  using namespace platform;
  switch (error) {
    case kErrorFileNotFound: return "no such file";
    case kErrorPathNotFound: return "no such folder";
    case kErrorTooManyOpenFiles: return "too many open files";
    case kErrorAccessDenied: return "permission denied";
    case kErrorNotEnoughMemory: return "out of memory";
    case kErrorWriteFault: return "write failed";
    case kErrorReadFault: return "read failed";
    case kErrorSharingViolation: return "in use by another program";
    case kErrorLockViolation: return "locked by another program";
    case kErrorHandleEof: return "the file ends early";
    case kErrorAlreadyExists:
    case kErrorFileExists: return "already exists";
    case kErrorDiskFull: return "disk full";
    case kErrorInvalidName: return "not a valid file name";
    case kErrorFilenameTooLong: return "file name too long";
    case kErrorDirNotEmpty: return "folder not empty";
    default: return "system error " + std::to_string(error);
  }
}

namespace {

// Returns an empty string for any detail not listed, so the caller's line then has no reason part.
std::string RankReasonText(int32_t detail) {
  using namespace ranking;
  switch (detail) {
    case kReasonReadFailed: return "the file could not be read";
    case kReasonSize: return "not the size of a rank file";
    case kReasonMagic: return "not a rank file (its first line is wrong)";
    case kReasonChecksum: return "the records do not match their checksum";
    case kReasonV1Size: return "not the size of a version-1 rank file";
    case kReasonV1Digit: return "a version-1 record holds a non-digit";
    default: return {};
  }
}

}  // namespace

// The result decides how detail is read. For an access error it is a platform error number, worded
// by ErrorReason, and the status is 2. Otherwise it is a rank reason code and the status is 1.
// Example: result kRankAccessError with detail kErrorAccessDenied gives reason "permission denied"
// and exit 2.
int ReportRankFailure(std::string_view command, std::string_view file, int result, int32_t detail) {
  const bool access = result == ranking::kRankAccessError;
  const std::string reason = access ? ErrorReason(static_cast<uint32_t>(detail)) : RankReasonText(detail);
  return Report(access ? kExitCannotRun : kExitRefused, command, file, ranking::RankMessageText(result, detail),
                reason);
}

// The characters are listed in the order the platform call returns them, separated by single
// spaces. Example: option "--name", two characters x and y, code page N gives "--name has x y,
// which code page N cannot keep".
std::string OutsideCodePageReason(std::string_view option, std::string_view text, uint32_t codePage) {
  const auto outside = platform::CharactersOutsideCodePage(text, codePage);
  if (outside.empty()) return {};
  std::string listed;
  for (const auto& c : outside) listed += (listed.empty() ? "" : " ") + c;
  return std::string(option) + " has " + listed + ", which code page " + std::to_string(codePage) + " cannot keep";
}

}  // namespace plimo::tool
