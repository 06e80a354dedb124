// The thread's last-error value and the code space every layer reports in.
//
// Operations below the front ends answer yes/no (or an error code) and leave
// the reason here. Codes are the numeric values users and logs know from the
// original system; OS errno values are mapped into this space in one place
// (ErrorFromErrno).
#pragma once

#include <cstdint>
#include <string>
#include <system_error>

namespace platform {

using ErrorCode = std::uint32_t;

inline constexpr ErrorCode kErrorSuccess = 0;
inline constexpr ErrorCode kErrorInvalidFunction = 1;
inline constexpr ErrorCode kErrorFileNotFound = 2;
inline constexpr ErrorCode kErrorPathNotFound = 3;
inline constexpr ErrorCode kErrorAccessDenied = 5;
inline constexpr ErrorCode kErrorInvalidHandle = 6;
inline constexpr ErrorCode kErrorNotEnoughMemory = 8;
inline constexpr ErrorCode kErrorNotReady = 21;
inline constexpr ErrorCode kErrorBadCommand = 22;
inline constexpr ErrorCode kErrorCrc = 23;
inline constexpr ErrorCode kErrorBadLength = 24;
inline constexpr ErrorCode kErrorWriteFault = 29;
inline constexpr ErrorCode kErrorReadFault = 30;
inline constexpr ErrorCode kErrorGenFailure = 31;
inline constexpr ErrorCode kErrorSharingViolation = 32;
inline constexpr ErrorCode kErrorHandleEof = 38;
inline constexpr ErrorCode kErrorNotSupported = 20;
inline constexpr ErrorCode kErrorFileExists = 80;
inline constexpr ErrorCode kErrorInvalidParameter = 87;
inline constexpr ErrorCode kErrorBrokenPipe = 109;
inline constexpr ErrorCode kErrorDiskFull = 112;
inline constexpr ErrorCode kErrorInsufficientBuffer = 122;
inline constexpr ErrorCode kErrorBusy = 170;
inline constexpr ErrorCode kErrorInvalidName = 123;
inline constexpr ErrorCode kErrorAlreadyExists = 183;
inline constexpr ErrorCode kErrorWaitTimeout = 258;
inline constexpr ErrorCode kErrorNoMoreItems = 259;
inline constexpr ErrorCode kErrorOperationAborted = 995;
inline constexpr ErrorCode kErrorIoPending = 997;
// A device answered something the protocol does not expect.
inline constexpr ErrorCode kErrorCanNotComplete = 1003;
inline constexpr ErrorCode kErrorOldWinVersion = 1150;
inline constexpr ErrorCode kErrorDeviceNotConnected = 1167;
inline constexpr ErrorCode kErrorCancelled = 1223;
inline constexpr ErrorCode kErrorAlreadyInitialized = 1247;
inline constexpr ErrorCode kErrorTimeout = 1460;
inline constexpr ErrorCode kErrorInvalidArgument = 0x80070057;

// The calling thread's last error.
ErrorCode LastError();
void SetLastError(ErrorCode code);

// The one place where OS errno values become codes of this space.
ErrorCode ErrorFromErrno(int errnum);
// The code of an error the standard library reports (std::filesystem): a
// generic one is an errno value; a system one is errno on POSIX and the
// system's own code on Windows.
ErrorCode ErrorFromErrorCode(const std::error_code& error);
// Sets the thread's last error from errno and returns it.
ErrorCode SetLastErrorFromErrno();

// The user-visible text of a code, without a trailing line break
// (for example "The semaphore timeout period has expired.").
std::string ErrorText(ErrorCode code);
// The system's own text of a code of its space, without a trailing line
// break; empty where the system has none (POSIX: our codes are not its own).
std::string SystemErrorText(ErrorCode code);

}  // namespace platform
