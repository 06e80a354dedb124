// On Windows our codes are the system's own, so the thread's last error is
// the system's value: a failed system call needs no translation, and code
// outside ours sees what we set.
#include "common/platform/last_error.h"

#include <windows.h>

#include <cerrno>

namespace platform {

ErrorCode LastError() { return ::GetLastError(); }
void SetLastError(ErrorCode code) { ::SetLastError(code); }
ErrorCode SetLastErrorFromErrno() {
    ErrorCode code = ErrorFromErrno(errno);
    SetLastError(code);
    return code;
}

}  // namespace platform
