/*
 * Reads, sets and samples last-write times as the raw 64-bit FILETIME value, with the high 32-bit
 * half joined above the low half so values compare as plain integers. Paths are converted from
 * UTF-8 to wide text for the wide-character calls. Failures leave the system's own last error,
 * which is already this code space.
 */
#include "common/platform/file_times.h"

#include <windows.h>

#include "common/platform/wide_text.h"

namespace platform {

std::optional<FileTime> LastWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!::GetFileAttributesExW(WideFromUtf8(path).c_str(), GetFileExInfoStandard, &data)) return std::nullopt;
    return static_cast<FileTime>((static_cast<std::uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                                 data.ftLastWriteTime.dwLowDateTime);
}

bool SetLastWriteTime(const std::string& path, FileTime time) {
    // FILE_FLAG_BACKUP_SEMANTICS lets a directory be opened too. The share flags let the file stay
    // open elsewhere while its time is set.
    HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), FILE_WRITE_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILETIME written;
    written.dwLowDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) & 0xFFFFFFFFu);
    written.dwHighDateTime = static_cast<DWORD>(static_cast<std::uint64_t>(time) >> 32);
    // Null creation and access pointers leave those two times unchanged.
    const bool set = ::SetFileTime(file, nullptr, nullptr, &written) != 0;
    // The error is read before CloseHandle can overwrite it, and it is put back only when
    // SetFileTime failed.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    if (!set) ::SetLastError(error);
    return set;
}

FileTime FileSystemNow() {
    FILETIME now;
    ::GetSystemTimeAsFileTime(&now);
    return static_cast<FileTime>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
}

}  // namespace platform
