/*
 * Checks how errno values map into the error-code space, that codes the system reports have
 * readable texts, and that the last error is kept per thread. Several errno values share a code:
 * EBUSY and EWOULDBLOCK both give kErrorAccessDenied, and EHOSTDOWN gives kErrorGenFailure.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <thread>

#include "common/platform/last_error.h"

namespace {

using namespace platform;

TEST(ErrorTextTest, ErrnoValuesMapIntoTheCodeSpace) {
    const std::pair<int, ErrorCode> cases[] = {
        {0, kErrorSuccess},       {ENOENT, kErrorFileNotFound},  {EACCES, kErrorAccessDenied},
        {EBUSY, kErrorAccessDenied}, {EWOULDBLOCK, kErrorAccessDenied}, {EBADF, kErrorInvalidHandle},
        {ENOSPC, kErrorDiskFull},   {EINVAL, kErrorInvalidParameter}, {ENXIO, kErrorDeviceNotConnected},
        {EHOSTDOWN, kErrorGenFailure},
    };
    for (const auto& [errnum, code] : cases) {
        SCOPED_TRACE(errnum);
        EXPECT_EQ(ErrorFromErrno(errnum), code);
    }
}

TEST(ErrorTextTest, EveryCodeTheSystemReportsHasAText) {
    for (ErrorCode code : {kErrorInvalidHandle, kErrorNotSupported, kErrorInvalidParameter, kErrorWaitTimeout,
                           kErrorCancelled, kErrorAlreadyInitialized, kErrorTimeout, kErrorInvalidArgument}) {
        SCOPED_TRACE(code);
        // A known code's text must not say "Unknown" and must not end in a newline.
        EXPECT_EQ(ErrorText(code).find("Unknown"), std::string::npos);
        EXPECT_NE(ErrorText(code).back(), '\n');
    }
    EXPECT_EQ(ErrorText(1460), "This operation returned because the timeout period expired.");
    // An unknown code's text shows the value in decimal and as eight hex digits: 424242 is
    // 0x00067932.
    EXPECT_EQ(ErrorText(424242), "Unknown error 424242 (0x00067932).");
}

TEST(ErrorTextTest, LastErrorBelongsToTheThread) {
    SetLastError(kErrorTimeout);
    ErrorCode seen = 99;
    // A new thread starts with 0 although this thread set kErrorTimeout, and reading it there
    // leaves this thread's value intact.
    std::thread([&] { seen = LastError(); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(LastError(), kErrorTimeout);
}

}  // namespace
