// The one table of user-visible error texts.
#include <cerrno>
#include <cstdio>

#include "common/platform/last_error.h"

namespace platform {
namespace {

// One code and its fixed text. The text points to a string literal, so it outlives every call.
struct ErrorEntry {
    ErrorCode code;
    const char* text;
};

// Searched in order, and the first matching code wins. kErrorInvalidParameter (87) and
// kErrorInvalidArgument (0x80070057) share one text, so both forms of the same fault read alike.
constexpr ErrorEntry kErrorTexts[] = {
    {kErrorSuccess, "The operation completed successfully."},
    {kErrorInvalidFunction, "Incorrect function."},
    {kErrorFileNotFound, "The system cannot find the file specified."},
    {kErrorPathNotFound, "The system cannot find the path specified."},
    {kErrorAccessDenied, "Access is denied."},
    {kErrorInvalidHandle, "The handle is invalid."},
    {kErrorNotEnoughMemory, "Not enough memory resources are available to process this command."},
    {kErrorNotSupported, "The request is not supported."},
    {kErrorNotReady, "The device is not ready."},
    {kErrorBadCommand, "The device does not recognize the command."},
    {kErrorCrc, "Data error (cyclic redundancy check)."},
    {kErrorBadLength, "The program issued a command but the command length is incorrect."},
    {kErrorWriteFault, "The system cannot write to the specified device."},
    {kErrorReadFault, "The system cannot read from the specified device."},
    {kErrorGenFailure, "A device attached to the system is not functioning."},
    {kErrorSharingViolation, "The process cannot access the file because it is being used by another process."},
    {kErrorHandleEof, "Reached the end of the file."},
    {kErrorFileExists, "The file exists."},
    {kErrorInvalidParameter, "The parameter is incorrect."},
    {kErrorBrokenPipe, "The pipe has been ended."},
    {kErrorDiskFull, "There is not enough space on the disk."},
    {kErrorInsufficientBuffer, "The data area passed to a system call is too small."},
    {kErrorInvalidName, "The filename, directory name, or volume label syntax is incorrect."},
    {kErrorBusy, "The requested resource is in use."},
    {kErrorAlreadyExists, "Cannot create a file when that file already exists."},
    {kErrorWaitTimeout, "The wait operation timed out."},
    {kErrorNoMoreItems, "No more data is available."},
    {kErrorOperationAborted, "The I/O operation has been aborted because of either a thread exit or an application request."},
    {kErrorIoPending, "Overlapped I/O operation is in progress."},
    {kErrorCanNotComplete, "Cannot complete this function."},
    {kErrorOldWinVersion, "The specified program requires a newer version of Windows."},
    {kErrorDeviceNotConnected, "The device is not connected."},
    {kErrorCancelled, "The operation was canceled by the user."},
    {kErrorAlreadyInitialized, "An attempt was made to perform an initialization operation when initialization has already been completed."},
    {kErrorTimeout, "This operation returned because the timeout period expired."},
    {kErrorInvalidArgument, "The parameter is incorrect."},
};

}  // namespace

// Tries the table first, then the system's own text, then a formatted fallback. A code in the
// table therefore always gets the table's words, even where the system has words of its own.
std::string ErrorText(ErrorCode code) {
    for (const auto& entry : kErrorTexts) {
        if (entry.code == code) return entry.text;
    }
    // Codes outside the table that the system itself describes (Windows)
    // keep the system's words.
    if (std::string text = SystemErrorText(code); !text.empty()) return text;
    // 64 bytes hold the longest fallback, "Unknown error 4294967295 (0xFFFFFFFF).", which is 38
    // characters.
    char buffer[64];
    // Prints the same value in decimal and as eight hexadecimal digits. For example, 1234 gives
    // "Unknown error 1234 (0x000004D2).".
    std::snprintf(buffer, sizeof buffer, "Unknown error %u (0x%08X).", code, code);
    // The array is copied into the returned std::string before it goes out of scope.
    return buffer;
}

}  // namespace platform
