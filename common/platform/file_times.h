// Last-write times of files at the file system's full resolution (the
// standard library's clock on Windows only knows whole seconds).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

// Nanoseconds since the epoch on POSIX, 100 ns units since 1601 on Windows:
// only compared with each other and stepped by FileTimeJustBefore.
using FileTime = std::int64_t;

// nullopt (last error set) when the file cannot be looked at.
std::optional<FileTime> LastWriteTime(const std::string& path);
bool SetLastWriteTime(const std::string& path, FileTime time);
// The wall clock as the file system stamps files (its coarse clock), so a
// file written after this moment is never stamped earlier.
FileTime FileSystemNow();
// The latest time stamp earlier than `time` that the file system can hold.
inline FileTime FileTimeJustBefore(FileTime time) { return time - 1; }

}  // namespace platform
