#include "pack/vendor_tool.h"

#include <cstdio>
#include <fstream>
#include <iostream>

#include "common/platform/file_times.h"
#include "common/platform/paths.h"
#include "common/platform/process.h"
#include "pack/vendor_folder.h"

namespace pack {

std::string VendorToolPath(const std::string& vendor_folder, const std::string& tool) {
    return ResolveIgnoringCase(vendor_folder, "bin/" + tool);
}

bool IsWindowsExecutable(const std::string& path) {
    std::ifstream file(platform::NativePath(path), std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

std::vector<std::string> VendorToolCommand(const std::string& tool_path, const std::vector<std::string>& arguments) {
    std::vector<std::string> command = ToolLoader(tool_path);
    command.push_back(tool_path);
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
}

void RunVendorTool(const std::string& tool_path, const std::vector<std::string>& arguments) {
    // Our own output so far comes before anything the tool prints.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    platform::ChildOptions options;
    options.output = platform::ChildStream::kDiscard;
    // One direct run. A second attempt only made sense where the first went
    // through a command interpreter that might not start the tool; here a
    // tool that fails or cannot start (no wine, say) leaves its output
    // stale, and the freshness check after the run reports it.
    platform::RunChild(VendorToolCommand(tool_path, arguments), options);
}

bool IsFresh(const std::string& file, const std::string& other) {
    const std::optional<platform::FileTime> file_time = platform::LastWriteTime(file);
    const std::optional<platform::FileTime> other_time = platform::LastWriteTime(other);
    return file_time && other_time && *file_time >= *other_time;
}

}  // namespace pack
