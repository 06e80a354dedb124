/*
 * Makes the private folder with mkdtemp under the system temporary folder; the destructor removes
 * the folder with everything in it.
 */
#include "common/platform/private_temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

#include "common/platform/last_error.h"

namespace platform {

CPrivateTempFolder::CPrivateTempFolder(const std::string& prefix) {
    std::error_code error;
    std::filesystem::path base = std::filesystem::temp_directory_path(error);
    // When no temporary folder can be found, /tmp is used rather than giving up.
    if (error) base = "/tmp";
    // mkdtemp makes the folder with mode 0700.
    std::string pattern = (base / (prefix + "-XXXXXX")).string();
    // mkdtemp fills in the X's in place, so pattern becomes the real name. On failure path_ stays
    // empty and Valid() is false.
    if (::mkdtemp(pattern.data()) != nullptr)
        path_ = pattern;
    else
        SetLastErrorFromErrno();
}

CPrivateTempFolder::~CPrivateTempFolder() {
    std::error_code ignored;
    // Removal errors are ignored, so the destructor never throws.
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform
