#include "common/platform/virtual_port_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"

namespace platform {
namespace {

// A discovery that removes a dead registration holds its lock for a moment;
// a program taking the name over waits this long for it before it gives up.
constexpr int kAcquireAttempts = 50;
constexpr auto kAcquireRetryDelay = std::chrono::milliseconds(20);

constexpr const char* kSidecarSuffixes[] = {".desc", ".hwid"};

std::string LockPath(const std::string& linkPath) { return linkPath + kVirtualPortLockSuffix; }

// The descriptor still refers to the file at `path` (not to one that a
// remover unlinked after this program opened it).
bool SameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

bool IsSymlink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

}  // namespace

CVirtualPortLock::~CVirtualPortLock() { Release(); }

bool CVirtualPortLock::Acquire(const std::string& linkPath) {
    Release();
    const std::string path = LockPath(linkPath);
    for (int attempt = 0; attempt < kAcquireAttempts; ++attempt) {
        int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0) {
            SetLastErrorFromErrno();
            return false;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error != EWOULDBLOCK) {
                SetLastError(ErrorFromErrno(error));
                return false;
            }
            std::this_thread::sleep_for(kAcquireRetryDelay);
            continue;
        }
        if (!SameFile(fd, path)) {  // removed under us: lock the new one
            ::close(fd);
            continue;
        }
        fd_ = fd;
        path_ = path;
        return true;
    }
    SetLastError(kErrorSharingViolation);
    return false;
}

void CVirtualPortLock::Release() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
    fd_ = -1;
    path_.clear();
}

bool IsVirtualPortRegistration(const std::string& path) {
    if (!IsSymlink(path)) return false;
    if (::access(LockPath(path).c_str(), F_OK) == 0) return true;
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return !folder.empty() && std::filesystem::equivalent(folder, VirtualPortsFolder(), ec);
}

bool VirtualPortIsAlive(const std::string& linkPath) {
    int fd = ::open(LockPath(linkPath).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    // A shared lock is refused only while the serving program holds its
    // exclusive one.
    const bool alive = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return alive;
}

bool RemoveDeadVirtualPort(const std::string& linkPath) {
    const std::string path = LockPath(linkPath);
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    // Holding the lock while removing keeps a program that takes the name
    // over right now from registering before the old files are gone.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(fd, path)) {
        ::close(fd);
        return false;
    }
    ::unlink(linkPath.c_str());
    for (const char* suffix : kSidecarSuffixes) ::unlink((linkPath + suffix).c_str());
    ::unlink(path.c_str());
    ::close(fd);
    return true;
}

}  // namespace platform
