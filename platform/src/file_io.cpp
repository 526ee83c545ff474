#include "plimo/platform/file_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>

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

}  // namespace

uint32_t ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
  out.clear();
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return OpenError(path);
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const uint32_t e = LastError();
    ::close(fd);
    return e;
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    return kErrorAccessDenied;
  }
  // One allocation for a regular file of a size we accept; the reads below still decide.
  if (st.st_size > 0 && static_cast<uint64_t>(st.st_size) <= maxBytes) out.reserve(static_cast<size_t>(st.st_size));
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
  std::string tmp = path + ".XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) return OpenError(path);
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
  if (::close(fd) != 0 && err == kErrorSuccess) err = LastError();
  if (err == kErrorSuccess && ::rename(tmp.c_str(), path.c_str()) != 0) err = LastError();
  if (err != kErrorSuccess) {
    ::unlink(tmp.c_str());
    return err;
  }
  // Make the rename itself durable.
  const int dir = ::open(ParentOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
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

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    other.fd_ = -1;
  }
  return *this;
}

FileLock::~FileLock() { Release(); }

uint32_t FileLock::Acquire(const std::string& path, bool wait) {
  Release();
  const std::string lockPath = ResolveLinks(path) + ".lock";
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
  fd_ = fd;
  return kErrorSuccess;
}

void FileLock::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
    fd_ = -1;
  }
}

}  // namespace plimo::platform
