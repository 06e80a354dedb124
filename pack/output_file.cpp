#include "pack/output_file.h"

#include "common/platform/replacing_file.h"

namespace pack {

bool ReplaceFile(const std::string& path, std::string_view content) {
    // Flushed to disk before it takes the name, so a crash leaves the old
    // file or the whole new one.
    platform::CReplacingFile file(path);
    return file.Created() && file.Write(content.data(), content.size()) && file.Finish() && file.Replace();
}

}  // namespace pack
