// On Linux the vendor's Windows tools live in a Wine prefix: the variable
// names their folder directly, else the prefix's registry file does.
#include "pack/vendor_folder.h"

#include <cstdlib>
#include <fstream>

namespace pack {

std::optional<std::string> FindVendorFolder() {
    if (const char* folder = std::getenv(kVendorFolderVariable); folder && *folder) return std::string(folder);
    const std::string prefix = WinePrefix();
    std::ifstream system_reg(prefix + "/system.reg", std::ios::binary);
    if (!system_reg.is_open()) return std::nullopt;
    const std::optional<std::string> windows_folder = FindVendorFolderInRegistry(system_reg);
    if (!windows_folder) return std::nullopt;
    return MapWindowsPath(*windows_folder, prefix);
}

}  // namespace pack
