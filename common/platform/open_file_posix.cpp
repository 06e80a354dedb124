/*
 * POSIX opens the UTF-8 path as the file name, unchanged.
 */
#include "common/platform/open_file.h"

namespace platform {

std::FILE* OpenFile(const std::string& path, const char* mode) { return std::fopen(path.c_str(), mode); }

}  // namespace platform
