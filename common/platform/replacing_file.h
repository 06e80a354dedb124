// CReplacingFile: new content for a file, written to a temporary file in the
// same folder and moved over the target only once it is complete and on the
// disk, so the target is always either the old file or the whole new one.
// The temporary file is removed on every path that does not move it (and by
// a terminating signal or console event, see temp_file_registry.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "common/platform/temp_file_registry.h"

namespace platform {

class CReplacingFile {
public:
    // Creates the temporary file beside `target` (the folder must exist);
    // Created() tells whether that worked, with the last error set when not.
    explicit CReplacingFile(const std::string& target);
    ~CReplacingFile();
    CReplacingFile(const CReplacingFile&) = delete;
    CReplacingFile& operator=(const CReplacingFile&) = delete;

    bool Created() const { return created_; }
    const std::string& TempPath() const { return temp_path_; }
    // Appends bytes; false with the last error set.
    bool Write(const void* data, std::size_t size);
    // Flushes the content to the disk and closes the temporary file.
    bool Finish();
    // Moves the finished temporary file over the target; from then on the
    // file is the target's and is not removed.
    bool Replace();
    // Gives the finished temporary file the name `name` only when nothing
    // has that name yet (an existing file is never replaced); false with
    // kErrorFileExists when the name is taken.
    bool PlaceAs(const std::string& name);

private:
    bool CloseHandle();

    std::string target_;
    std::string temp_path_;
    // The open file: a descriptor on POSIX, a HANDLE on Windows.
    std::intptr_t handle_ = -1;
    bool created_ = false;
    bool replaced_ = false;
    std::optional<CTempFileRegistration> registration_;
};

}  // namespace platform
