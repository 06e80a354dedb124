#include "common/platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/temp_file_registry.h"

namespace platform {
namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRename;

bool InterruptedBeforeRename(const std::string& tempPath) {
    std::lock_guard lock(g_hookMutex);
    return g_beforeRename && !g_beforeRename(tempPath);
}

bool WriteAll(int fd, const std::string& content) {
    std::size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Removes the temporary file on every path that does not rename it.
class TempFile {
public:
    explicit TempFile(const std::string& target) : path_(target + ".XXXXXX") {
        fd_ = ::mkstemp(path_.data());
        if (fd_ >= 0) registration_.emplace(path_);
    }
    ~TempFile() {
        if (fd_ >= 0) ::close(fd_);
        if (!committed_ && registration_) ::unlink(path_.c_str());
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool ok() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    bool Close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }
    void Commit() { committed_ = true; }

private:
    std::string path_;
    int fd_ = -1;
    bool committed_ = false;
    // Removed by a terminating signal too (declared last: released first).
    std::optional<CTempFileRegistration> registration_;
};

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    std::filesystem::path target(path);
    if (target.has_parent_path() && !CreateFolders(target.parent_path().string())) return false;
    TempFile temp(path);
    if (!temp.ok()) {
        SetLastErrorFromErrno();
        return false;
    }
    // Keep the permissions of the file being replaced (mkstemp makes 0600).
    struct stat old {};
    mode_t mode = ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    (void)::fchmod(temp.fd(), mode);
    if (!WriteAll(temp.fd(), content) || ::fsync(temp.fd()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    if (!temp.Close()) {
        SetLastErrorFromErrno();
        return false;
    }
    if (InterruptedBeforeRename(temp.path())) {
        SetLastError(kErrorWriteFault);
        return false;
    }
    if (::rename(temp.path().c_str(), path.c_str()) != 0) {
        SetLastErrorFromErrno();
        return false;
    }
    temp.Commit();
    return true;
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    // Only a regular file has an end: a pipe or a device (a Config.ini that is
    // a FIFO, /dev/zero given as a project) would hang or fill the memory,
    // and a folder is no file.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        SetLastError(kErrorAccessDenied);
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        SetLastError(std::filesystem::exists(path) ? kErrorAccessDenied : kErrorFileNotFound);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) {
        SetLastError(kErrorReadFault);
        return false;
    }
    content = buffer.str();
    return true;
}

ScopedAtomicWriteInterruption::ScopedAtomicWriteInterruption(std::function<bool(const std::string&)> beforeRename) {
    std::lock_guard lock(g_hookMutex);
    g_beforeRename = std::move(beforeRename);
}

ScopedAtomicWriteInterruption::~ScopedAtomicWriteInterruption() {
    std::lock_guard lock(g_hookMutex);
    g_beforeRename = nullptr;
}

}  // namespace platform
