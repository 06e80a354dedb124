// The Windows C runtime has no errno value of its own that we map.
#include "common/platform/errno_codes.h"

namespace platform {

std::optional<ErrorCode> SystemOnlyErrnoCode(int) { return std::nullopt; }

// The file system library reports the system's own codes, which are ours.
ErrorCode ErrorFromErrorCode(const std::error_code& error) {
    if (error.category() == std::system_category()) return static_cast<ErrorCode>(error.value());
    return ErrorFromErrno(error.value());
}

}  // namespace platform
