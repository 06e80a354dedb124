/*
 * Reads, sets and samples last-write times as signed nanosecond counts since the epoch. Each count
 * joins a timespec's seconds and nanoseconds. When stat or utimensat fails, its errno is mapped
 * into the thread's last error.
 */
#include "common/platform/file_times.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "common/platform/last_error.h"

namespace platform {
namespace {
constexpr FileTime kNanosecondsPerSecond = 1000000000;
}

std::optional<FileTime> LastWriteTime(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        SetLastErrorFromErrno();
        return std::nullopt;
    }
    return static_cast<FileTime>(info.st_mtim.tv_sec) * kNanosecondsPerSecond + info.st_mtim.tv_nsec;
}

bool SetLastWriteTime(const std::string& path, FileTime time) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time as it was; only the modification time in times[1] changes.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(time / kNanosecondsPerSecond);
    times[1].tv_nsec = static_cast<long>(time % kNanosecondsPerSecond);
    // C++ division truncates toward zero, so a time before the epoch leaves a negative remainder.
    // For example, -1 ns gives 0 s and -1 ns, which becomes -1 s and 999999999 ns.
    if (times[1].tv_nsec < 0) {
        times[1].tv_nsec += kNanosecondsPerSecond;
        --times[1].tv_sec;
    }
    if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

FileTime FileSystemNow() {
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    return static_cast<FileTime>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

}  // namespace platform
