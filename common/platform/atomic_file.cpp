/*
 * Writes files so they appear whole or not at all, and reads regular files whole; every failure is
 * reported through the thread's last error. WriteFileAtomically creates any missing parent folders
 * and fills and finishes a CReplacingFile. It then asks the test hook and only after that lets the
 * temporary file take the target's name. The hook is one process-wide function guarded by a mutex
 * and installed and cleared by ScopedAtomicWriteInterruption. Any scope's destructor clears the
 * hook, even one another scope installed later.
 */
#include "common/platform/atomic_file.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>

#include "common/platform/last_error.h"
#include "common/platform/paths.h"
#include "common/platform/replacing_file.h"

namespace platform {
namespace {

std::mutex g_hookMutex;
std::function<bool(const std::string&)> g_beforeRename;

// True only when a hook is installed and it answers false; with no hook installed the write goes
// on.
bool InterruptedBeforeRename(const std::string& tempPath) {
    std::lock_guard lock(g_hookMutex);
    return g_beforeRename && !g_beforeRename(tempPath);
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const std::string& content) {
    std::filesystem::path target = NativePath(path);
    if (target.has_parent_path() && !CreateFolders(Utf8Path(target.parent_path()))) return false;
    CReplacingFile temp(path);
    if (!temp.Created() || !temp.Write(content.data(), content.size()) || !temp.Finish()) return false;
    if (InterruptedBeforeRename(temp.TempPath())) {
        // A stopped write reports a write fault, as a failing disk would.
        SetLastError(kErrorWriteFault);
        return false;
    }
    return temp.Replace();
}

bool ReadWholeFile(const std::string& path, std::string& content) {
    // Only a regular file has an end: a pipe or a device (a Config.ini that is
    // a FIFO, /dev/zero given as a project) would hang or fill the memory,
    // and a folder is no file.
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(NativePath(path), ec);
    // A missing path passes this check and fails at the open below, where it is reported as
    // file-not-found.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        SetLastError(kErrorAccessDenied);
        return false;
    }
    std::ifstream in(NativePath(path), std::ios::binary);
    if (!in) {
        SetLastError(std::filesystem::exists(NativePath(path), ec) ? kErrorAccessDenied : kErrorFileNotFound);
        return false;
    }
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // Reaching the end of the file is the normal stop, so only a hard read error fails the read.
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
