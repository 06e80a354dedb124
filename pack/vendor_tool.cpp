#include "pack/vendor_tool.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <iostream>

#include "common/platform/process.h"
#include "pack/vendor_folder.h"

namespace pack {
namespace {

struct timespec ModificationTime(const struct stat& info) { return info.st_mtim; }

bool NotEarlier(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

}  // namespace

std::string VendorToolPath(const std::string& vendor_folder, const std::string& tool) {
    return ResolveIgnoringCase(vendor_folder, "bin/" + tool);
}

bool IsWindowsExecutable(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char magic[2] = {};
    return file.read(magic, 2) && magic[0] == 'M' && magic[1] == 'Z';
}

std::vector<std::string> VendorToolCommand(const std::string& tool_path, const std::vector<std::string>& arguments) {
    std::vector<std::string> command;
    if (IsWindowsExecutable(tool_path)) command.push_back(kWineProgram);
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
    struct stat file_info {};
    struct stat other_info {};
    if (::stat(file.c_str(), &file_info) != 0 || ::stat(other.c_str(), &other_info) != 0) return false;
    return NotEarlier(ModificationTime(file_info), ModificationTime(other_info));
}

}  // namespace pack
