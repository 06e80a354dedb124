/*
 * The path and the mode are both widened to UTF-16 and opened through _wfopen.
 */
#include "common/platform/open_file.h"

#include "common/platform/wide_text.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode) {
    return ::_wfopen(WideFromUtf8(path).c_str(), WideFromUtf8(mode).c_str());
}

}  // namespace platform
