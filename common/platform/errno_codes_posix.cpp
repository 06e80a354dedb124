// The errno values of POSIX systems that the Windows C runtime lacks.
#include <cerrno>

#include "common/platform/errno_codes.h"

namespace platform {

std::optional<ErrorCode> SystemOnlyErrnoCode(int errnum) {
    switch (errnum) {
        case EWOULDBLOCK: return kErrorAccessDenied;  // flock on a port someone else holds
        case EDQUOT: return kErrorDiskFull;
        default: return std::nullopt;
    }
}

ErrorCode ErrorFromErrorCode(const std::error_code& error) { return ErrorFromErrno(error.value()); }

}  // namespace platform
