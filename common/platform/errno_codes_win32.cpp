// The one place where errno values become codes of our space; the C runtime
// on Windows has the same names, less the disk quota.
#include <cerrno>

#include "common/platform/last_error.h"

namespace platform {
namespace {

struct ErrnoEntry {
    int errnum;
    ErrorCode code;
};

constexpr ErrnoEntry kErrnoCodes[] = {
    {0, kErrorSuccess},
    {ENOENT, kErrorFileNotFound},
    {ENOTDIR, kErrorPathNotFound},
    {EACCES, kErrorAccessDenied},
    {EPERM, kErrorAccessDenied},
    {EBUSY, kErrorAccessDenied},
    {EBADF, kErrorInvalidHandle},
    {ENOMEM, kErrorNotEnoughMemory},
    {ENOTSUP, kErrorNotSupported},
    {ENOTTY, kErrorNotSupported},
    {EINVAL, kErrorInvalidParameter},
    {EPIPE, kErrorBrokenPipe},
    {ENOSPC, kErrorDiskFull},
    {EEXIST, kErrorAlreadyExists},
    {ENAMETOOLONG, kErrorInvalidName},
    {ETIMEDOUT, kErrorTimeout},
    {ECANCELED, kErrorOperationAborted},
    {EIO, kErrorGenFailure},
    {ENXIO, kErrorDeviceNotConnected},
    {ENODEV, kErrorDeviceNotConnected},
};

}  // namespace

ErrorCode ErrorFromErrno(int errnum) {
    for (const auto& entry : kErrnoCodes) {
        if (entry.errnum == errnum) return entry.code;
    }
    return kErrorGenFailure;
}

ErrorCode ErrorFromErrorCode(const std::error_code& error) {
    if (error.category() == std::system_category()) return static_cast<ErrorCode>(error.value());
    return ErrorFromErrno(error.value());
}

}  // namespace platform
