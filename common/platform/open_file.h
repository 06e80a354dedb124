// fopen by a UTF-8 path (on Windows through the wide-character name, so any
// name the file system holds can be opened).
#pragma once

#include <cstdio>
#include <string>

namespace platform {

// As std::fopen; nullptr with errno set on failure.
std::FILE* OpenFile(const std::string& path, const char* mode);

}  // namespace platform
