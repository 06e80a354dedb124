// Writing an output file without ever leaving a half-written file in place
// of a good earlier one.
#pragma once

#include <string>
#include <string_view>

namespace pack {

// Writes `content` to a new file beside `path` and renames it over `path`.
// False when any step fails; `path` is then unchanged and no temporary file
// is left behind.
bool ReplaceFile(const std::string& path, std::string_view content);

}  // namespace pack
