// Whole-file reads, crash-safe replacement and cross-process locks.
// Every function returns 0 or a Windows-style error number (win_error.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace plimo::platform {

// Where a failed read failed: the file could not be opened, or it opened and then could not be read.
enum class ReadFailure { kNone, kOpen, kRead };

// Reads the whole file; a file larger than maxBytes gives kErrorNotEnoughMemory.
uint32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes = 64u << 20,
                       ReadFailure* failedAt = nullptr);

// The size of an existing file; a folder gives kErrorAccessDenied, as opening it for reading would.
uint32_t FileSize(const std::string& path, uint64_t& size);

// Writes bytes to a temporary file in the same folder, flushes it to disk and renames it over path,
// so that a crash or a full disk never leaves a shortened file behind. The temporary is named
// "<name>.plimo-tmp-<process id>-<6 characters>" and locked while it is written; one that a killed
// writer left behind is removed by the next successful replacement of the same file.
uint32_t ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes);

// Removes the temporaries of path that ReplaceFileAtomically left behind when its process died,
// never one whose writer still runs. Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);
// The same for the temporaries of every file in folder.
int RemoveStaleTemporariesIn(const std::string& folder);

// Creates path and every missing parent folder.
uint32_t MakeDirectories(const std::string& path);

uint32_t DeleteFile(const std::string& path);
uint32_t RemoveDirectory(const std::string& path);  // empty folders only
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);

// An exclusive advisory lock held on "<path>.lock" for the object's lifetime, shared by all processes.
// With wait = false a lock held elsewhere gives kErrorSharingViolation at once. The holder deletes
// the lock file before it lets go, so none is left after a normal run; a process that finds it has
// locked a file that is no longer at that name locks the new one instead.
class FileLock {
 public:
  FileLock() = default;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;
  ~FileLock();

  uint32_t Acquire(const std::string& path, bool wait);
  void Release();
  bool Held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string lockPath_;
};

}  // namespace plimo::platform
