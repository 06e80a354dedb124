// The one place where errno values become codes of our space.
#include "common/platform/errno_codes.h"

#include <cerrno>

namespace platform {
namespace {

struct ErrnoEntry {
    int errnum;
    ErrorCode code;
};

// The values the C runtimes of both systems have.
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
    if (std::optional<ErrorCode> code = SystemOnlyErrnoCode(errnum)) return *code;
    for (const auto& entry : kErrnoCodes) {
        if (entry.errnum == errnum) return entry.code;
    }
    return kErrorGenFailure;
}

}  // namespace platform
