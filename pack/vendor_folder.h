// Where the chip vendor's tools are installed: on Windows the installation
// keys in the registry; on Linux KOLTAPACK_VENDOR_DIR, else the installation
// key in the Wine registry of the user's prefix.
#pragma once

#include <istream>
#include <optional>
#include <string>

namespace pack {

inline constexpr const char* kVendorFolderVariable = "KOLTAPACK_VENDOR_DIR";
// Installation keys under HKEY_LOCAL_MACHINE, newest product first. A 32-bit
// installer in a 64-bit prefix writes its keys into the 32-bit view
// (Wow6432Node), which is also what a 32-bit program reading the plain key
// sees there, so that view is asked first for each product.
inline constexpr const char* kVendorKeys[] = {
    "SOFTWARE\\Wow6432Node\\Sensory\\QS5", "SOFTWARE\\Sensory\\QS5",
    "SOFTWARE\\Wow6432Node\\Sensory\\QS4", "SOFTWARE\\Sensory\\QS4",
    "SOFTWARE\\Wow6432Node\\Sensory\\FC",  "SOFTWARE\\Sensory\\FC",
};
inline constexpr const char* kVendorFolderValue = "folder";
// The value is read into a 260-character buffer that also holds its terminator.
inline constexpr std::size_t kMaxVendorFolderLength = 259;

// The vendor folder as a path of this system; nullopt when neither the
// variable nor the registry names one.
std::optional<std::string> FindVendorFolder();

// The rest serves the Linux build, which reads a Wine prefix's files.

// $WINEPREFIX, else ~/.wine.
std::string WinePrefix();

// The "folder" value of the first installation key that has one, as written
// in the registry (a Windows path), from the text of a Wine "system.reg".
std::optional<std::string> FindVendorFolderInRegistry(std::istream& system_reg);

// A Windows path of the prefix turned into a path of this system:
// "C:\..." lies under drive_c, other drives under dosdevices/<letter>:.
// Components are matched ignoring case, as Wine does, when the exact
// spelling does not exist.
std::string MapWindowsPath(const std::string& windows_path, const std::string& prefix);

// Resolves each component of an existing folder's sub-path ignoring case
// when the exact spelling is missing; unknown components are kept as given.
std::string ResolveIgnoringCase(const std::string& base, const std::string& relative);

}  // namespace pack
