#include "common/platform/replacing_file.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

#include "common/platform/last_error.h"
#include "common/platform/wide_text.h"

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
    const std::size_t slash = target.find_last_of("/\\:");
    const std::size_t leaf = slash == std::string::npos ? 0 : slash + 1;
    std::size_t hint = std::min(kNameHintChars, target.size() - leaf);
    while (hint > 0 && leaf + hint < target.size() && (target[leaf + hint] & 0xC0) == 0x80) --hint;
    return target.substr(0, leaf) + "." + target.substr(leaf, hint) + "." + std::to_string(::GetCurrentProcessId()) +
           "-" + std::to_string(serial) + ".tmp";
}

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

}  // namespace

CReplacingFile::CReplacingFile(const std::string& target) : target_(target) {
    HANDLE file = INVALID_HANDLE_VALUE;
    for (int attempt = 0; attempt < kTemporaryNameAttempts && file == INVALID_HANDLE_VALUE; ++attempt) {
        temp_path_ = TemporaryName(target, g_nextTemporary++);
        // Registered before it exists: a console event that comes just after
        // the file appears must find it (a name that turns out to be taken is
        // only ever a leftover of an earlier process with our number).
        registration_.emplace(temp_path_);
        file = ::CreateFileW(WideFromUtf8(temp_path_).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS) break;
    }
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = ::GetLastError();  // the system's last error tells why
        registration_.reset();
        ::SetLastError(error);
        return;
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    created_ = true;
}

CReplacingFile::~CReplacingFile() {
    const ErrorCode saved = LastError();
    CloseHandle();
    if (created_ && !replaced_) ::DeleteFileW(WideFromUtf8(temp_path_).c_str());
    SetLastError(saved);
}

bool CReplacingFile::CloseHandle() {
    if (handle_ == -1) return true;
    const bool closed = ::CloseHandle(AsHandle(handle_)) != 0;
    handle_ = -1;
    return closed;
}

bool CReplacingFile::Write(const void* data, std::size_t size) {
    if (handle_ == -1) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!::WriteFile(AsHandle(handle_), bytes, chunk, &written, nullptr)) return false;
        if (written == 0) {
            SetLastError(kErrorWriteFault);
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

bool CReplacingFile::Finish() {
    if (handle_ == -1) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    const bool flushed = ::FlushFileBuffers(AsHandle(handle_)) != 0;
    const ErrorCode flushError = LastError();
    const bool closed = CloseHandle();
    if (!flushed) SetLastError(flushError);
    return flushed && closed;
}

bool CReplacingFile::Replace() {
    if (!created_ || handle_ != -1 || replaced_) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    if (!::MoveFileExW(WideFromUtf8(temp_path_).c_str(), WideFromUtf8(target_).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return false;
    }
    replaced_ = true;
    registration_.reset();
    return true;
}

bool CReplacingFile::PlaceAs(const std::string& name) {
    if (!created_ || handle_ != -1 || replaced_) {
        SetLastError(kErrorInvalidHandle);
        return false;
    }
    if (!::MoveFileExW(WideFromUtf8(temp_path_).c_str(), WideFromUtf8(name).c_str(), MOVEFILE_WRITE_THROUGH)) {
        if (::GetLastError() == ERROR_ALREADY_EXISTS) SetLastError(kErrorFileExists);
        return false;
    }
    replaced_ = true;
    registration_.reset();
    return true;
}

}  // namespace platform
