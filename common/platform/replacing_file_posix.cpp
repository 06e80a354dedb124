#include "common/platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>

#include "common/platform/last_error.h"

namespace platform {
namespace {

constexpr int kTemporaryNameAttempts = 100;
// How much of the target's name the temporary name repeats (so a user sees
// whose it is); short enough that a target name near the length limit still
// gets its temporary file.
constexpr std::size_t kNameHintChars = 32;
std::atomic<unsigned> g_nextTemporary{0};

// ".NAME.PID-N.tmp" beside the target, NAME the start of the target's name
// (whole UTF-8 characters only).
std::string TemporaryName(const std::string& target, unsigned serial) {
    const std::size_t slash = target.rfind('/');
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    std::size_t hint = std::min(kNameHintChars, target.size() - leaf);
    while (hint > 0 && leaf + hint < target.size() && (target[leaf + hint] & 0xC0) == 0x80) --hint;
    return target.substr(0, leaf) + "." + target.substr(leaf, hint) + "." + std::to_string(::getpid()) +
           "-" + std::to_string(serial) + ".tmp";
}

}  // namespace

CReplacingFile::CReplacingFile(const std::string& target) : target_(target) {
    int fd = -1;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && fd < 0; ++attempt) {
        temp_path_ = TemporaryName(target, g_nextTemporary++);
        // Registered before it exists: a signal that comes just after the
        // file appears must find it (a name that turns out to be taken is
        // only ever a leftover of an earlier process with our number).
        registration_.emplace(temp_path_);
        // 0666 so the umask decides, as for any newly created file.
        fd = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        SetLastErrorFromErrno();
        registration_.reset();
        return;
    }
    handle_ = fd;
    created_ = true;
    // A replaced file keeps its permissions.
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) (void)::fchmod(fd, old.st_mode & 07777);
}

CReplacingFile::~CReplacingFile() {
    CloseHandle();
    if (created_ && !replaced_) ::unlink(temp_path_.c_str());
}

bool CReplacingFile::CloseHandle() {
    if (handle_ < 0) return true;
    const bool closed = ::close(static_cast<int>(handle_)) == 0;
    handle_ = -1;
    return closed;
}

bool CReplacingFile::Write(const void* data, std::size_t size) {
    if (handle_ < 0) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(static_cast<int>(handle_), bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            SetLastErrorFromErrno();
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

bool CReplacingFile::Finish() {
    if (handle_ < 0) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    const bool synced = ::fsync(static_cast<int>(handle_)) == 0;
    const int syncError = errno;
    const bool closed = CloseHandle();
    if (!synced) errno = syncError;
    if (!synced || !closed) {
        SetLastErrorFromErrno();
        return false;
    }
    return true;
}

bool CReplacingFile::Replace() {
    if (!created_ || handle_ >= 0 || replaced_) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    if (::rename(temp_path_.c_str(), target_.c_str()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    replaced_ = true;
    registration_.reset();
    return true;
}

bool CReplacingFile::PlaceAs(const std::string& name) {
    if (!created_ || handle_ >= 0 || replaced_) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    // link() never replaces; a file system without hard links gets a check
    // and a rename instead.
    if (::link(temp_path_.c_str(), name.c_str()) == 0) {
        ::unlink(temp_path_.c_str());
    } else if (errno == EEXIST || ::access(name.c_str(), F_OK) == 0) {
        SetLastError(kErrorFileExists);
        return false;
    } else if (::rename(temp_path_.c_str(), name.c_str()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    replaced_ = true;
    registration_.reset();
    return true;
}

}  // namespace platform
