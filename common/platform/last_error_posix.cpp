// The last error of a thread lives in our own thread-local variable.
#include "common/platform/last_error.h"

#include <cerrno>

namespace platform {
namespace {
thread_local ErrorCode t_last_error = 0;
}

ErrorCode LastError() { return t_last_error; }
void SetLastError(ErrorCode code) { t_last_error = code; }
ErrorCode SetLastErrorFromErrno() {
    ErrorCode code = ErrorFromErrno(errno);
    SetLastError(code);
    return code;
}

}  // namespace platform
