/*
 * Maps a POSIX errno onto the Windows-style error codes the program reports, folding related errno
 * values onto one code.
 */
#include "plimo/platform/win_error.h"

#include <cerrno>

namespace plimo::platform {

uint32_t WinErrorFromErrno(int err) {
  switch (err) {
    case 0: return kErrorSuccess;
    case ENOENT: return kErrorFileNotFound;
    case ENOTDIR: return kErrorPathNotFound;
    // Permission, read-only and directory-instead-of-file failures all become access denied.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return kErrorAccessDenied;
    case EMFILE:
    case ENFILE: return kErrorTooManyOpenFiles;
    case ENOMEM: return kErrorNotEnoughMemory;
    case EBUSY:
    case ETXTBSY:
    // On Linux EWOULDBLOCK equals EAGAIN, so that value lands here too.
    case EWOULDBLOCK: return kErrorSharingViolation;
    case EEXIST: return kErrorAlreadyExists;
    case EINVAL: return kErrorInvalidParameter;
    case ENOSPC:
    case EDQUOT: return kErrorDiskFull;
    case ENAMETOOLONG: return kErrorFilenameTooLong;
    case ENOTEMPTY: return kErrorDirNotEmpty;
    case EIO: return kErrorGenFailure;
    // Unlisted values, like EIO, report a generic failure.
    default: return kErrorGenFailure;
  }
}

}  // namespace plimo::platform
