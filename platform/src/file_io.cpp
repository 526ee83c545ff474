#include "plimo/platform/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "plimo/platform/win_error.h"

namespace plimo::platform {
namespace {

uint32_t LastError() { return WinErrorFromErrno(errno); }

std::string ParentOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// A missing parent folder reads as "path not found", as the caller expects from Windows.
uint32_t OpenError(const std::string& path) {
  const int err = errno;
  if (err == ENOENT && !IsDirectory(ParentOf(path))) return kErrorPathNotFound;
  return WinErrorFromErrno(err);
}

uint32_t WriteAll(int fd, std::span<const uint8_t> bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastError();
    }
    done += static_cast<size_t>(n);
  }
  return kErrorSuccess;
}

// A link is written and locked through: replacing the link itself would cut it off from the file
// that other links or the user still point at.
std::string ResolveLinks(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return path;  // a dangling link: write the link's own path as before
  std::string resolved(real);
  std::free(real);
  return resolved;
}

constexpr std::string_view kTemporaryMarker = ".plimo-tmp-";

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The writer's process id of a temporary of file (an empty file: of any file), or 0 when entry
// is none: "<file>.plimo-tmp-<digits>-<6 characters>".
pid_t TemporaryOwner(std::string_view entry, std::string_view file) {
  size_t at;
  if (file.empty()) {
    at = entry.rfind(kTemporaryMarker);
    if (at == std::string_view::npos || at == 0) return 0;
  } else {
    if (!entry.starts_with(file) || entry.substr(file.size()).find(kTemporaryMarker) != 0) return 0;
    at = file.size();
  }
  std::string_view rest = entry.substr(at + kTemporaryMarker.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash > 9 || rest.size() != dash + 7) return 0;
  long pid = 0;
  for (const char c : rest.substr(0, dash)) {
    if (c < '0' || c > '9') return 0;
    pid = pid * 10 + (c - '0');
  }
  return static_cast<pid_t>(pid);
}

// A temporary is stale when its writer is gone: no process of that id runs and no one holds its lock.
// The lock covers a writer on another machine sharing the folder, the process id the moment before
// the lock is taken. A process id in use again by another program only keeps the file longer.
bool RemoveIfStale(const std::string& folder, const std::string& entry, pid_t owner) {
  if (owner <= 0 || owner == ::getpid()) return false;
  if (::kill(owner, 0) == 0 || errno == EPERM) return false;
  const std::string full = folder + "/" + entry;
  const int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held {}, named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(full.c_str(), &named) == 0 &&
      S_ISREG(named.st_mode) && SameFile(held, named)) {
    removed = ::unlink(full.c_str()) == 0;
  }
  ::close(fd);
  return removed;
}

int RemoveStaleIn(const std::string& folder, const std::string& file) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return 0;
  std::vector<std::pair<std::string, pid_t>> candidates;
  while (const dirent* e = ::readdir(dir)) {
    if (const pid_t owner = TemporaryOwner(e->d_name, file); owner != 0) candidates.emplace_back(e->d_name, owner);
  }
  ::closedir(dir);
  int removed = 0;
  for (const auto& [entry, owner] : candidates) removed += RemoveIfStale(folder, entry, owner) ? 1 : 0;
  return removed;
}

}  // namespace

int RemoveStaleTemporaries(const std::string& linkOrPath) {
  const std::string path = ResolveLinks(linkOrPath);
  const std::string name = NameOf(path);
  return name.empty() ? 0 : RemoveStaleIn(ParentOf(path), name);
}

int RemoveStaleTemporariesIn(const std::string& folder) { return RemoveStaleIn(folder, {}); }

uint32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes, ReadFailure* failedAt) {
  out.clear();
  ReadFailure unused;
  ReadFailure& failure = failedAt != nullptr ? *failedAt : unused;
  failure = ReadFailure::kOpen;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenError(path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const uint32_t e = LastError();
    ::close(fd);
    return e;
  }
  // A folder cannot be opened as a file, as on Windows.
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrorAccessDenied;
  }
  // One allocation for a regular file of a size we accept; the reads below still decide.
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= maxBytes) out.reserve(static_cast<size_t>(st.st_size));
  failure = ReadFailure::kRead;
  uint8_t chunk[8192];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      const uint32_t e = LastError();
      ::close(fd);
      return e;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      ::close(fd);
      out.clear();
      return kErrorNotEnoughMemory;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  failure = ReadFailure::kNone;
  return kErrorSuccess;
}

uint32_t FileSize(const std::string& path, uint64_t& size) {
  size = 0;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenError(path);
  struct stat st {};
  uint32_t err = kErrorSuccess;
  if (::fstat(fd, &st) != 0) {
    err = LastError();
  } else if (S_ISDIR(st.st_mode)) {
    err = kErrorAccessDenied;
  } else {
    size = static_cast<uint64_t>(st.st_size);
  }
  ::close(fd);
  return err;
}

uint32_t ReplaceFileAtomically(const std::string& linkOrPath, std::span<const uint8_t> bytes) {
  const std::string path = ResolveLinks(linkOrPath);
  std::string tmp = path + std::string(kTemporaryMarker) + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
  if (fd < 0) return OpenError(path);
  // Held until the file has its final name: other writers' clean-up leaves a locked temporary alone.
  ::flock(fd, LOCK_EX);
  // Keep the permissions of the file being replaced; a new file gets the usual 0644 less umask.
  struct stat st {};
  mode_t mode = 0644;
  if (::stat(path.c_str(), &st) == 0) {
    mode = st.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = static_cast<mode_t>(0666 & ~mask);
  }
  ::fchmod(fd, mode);
  uint32_t err = WriteAll(fd, bytes);
  if (err == kErrorSuccess && ::fsync(fd) != 0) err = LastError();
  if (err == kErrorSuccess && ::rename(tmp.c_str(), path.c_str()) != 0) err = LastError();
  if (err != kErrorSuccess) {
    ::unlink(tmp.c_str());
    ::close(fd);
    return err;
  }
  ::close(fd);  // the data reached the disk at the fsync above
  // Make the rename itself durable.
  const int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  RemoveStaleIn(ParentOf(path), NameOf(path));
  return kErrorSuccess;
}

uint32_t MakeDirectories(const std::string& path) {
  if (path.empty()) return kErrorPathNotFound;
  std::string partial;
  size_t pos = 0;
  while (pos <= path.size()) {
    const size_t next = path.find('/', pos);
    const size_t end = next == std::string::npos ? path.size() : next;
    partial = path.substr(0, end);
    if (!partial.empty() && ::mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) return LastError();
    if (next == std::string::npos) break;
    pos = next + 1;
  }
  return IsDirectory(path) ? kErrorSuccess : kErrorPathNotFound;
}

uint32_t DeleteFile(const std::string& path) {
  return ::unlink(path.c_str()) == 0 ? kErrorSuccess : OpenError(path);
}

uint32_t RemoveDirectory(const std::string& path) {
  return ::rmdir(path.c_str()) == 0 ? kErrorSuccess : LastError();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), lockPath_(std::move(other.lockPath_)) {
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    lockPath_ = std::move(other.lockPath_);
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

uint32_t FileLock::Acquire(const std::string& path, bool wait) {
  Release();
  const std::string lockPath = ResolveLinks(path) + ".lock";
  for (;;) {
    const int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return OpenError(lockPath);
    int rc;
    do {
      rc = ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB));
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      const int err = errno;
      ::close(fd);
      return err == EWOULDBLOCK ? kErrorSharingViolation : WinErrorFromErrno(err);
    }
    // The holder before us may have deleted the file we waited on: the lock is the one at the name.
    struct stat held {}, named {};
    if (::fstat(fd, &held) == 0 && ::stat(lockPath.c_str(), &named) == 0 && SameFile(held, named)) {
      fd_ = fd;
      lockPath_ = lockPath;
      return kErrorSuccess;
    }
    ::close(fd);
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  // Deleted while still held, so that no one can lock the old file after us and believe it current.
  struct stat held {}, named {};
  if (::fstat(fd_, &held) == 0 && ::stat(lockPath_.c_str(), &named) == 0 && SameFile(held, named)) {
    ::unlink(lockPath_.c_str());
  }
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
  lockPath_.clear();
}

}  // namespace plimo::platform
