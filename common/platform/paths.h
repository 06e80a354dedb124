// Where the programs find their files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// Our paths are UTF-8 text; these are the conversions to and from the
// system's own form (UTF-16 on Windows), for opening files by name.
std::filesystem::path NativePath(const std::string& utf8);
std::string Utf8Path(const std::filesystem::path& path);

// The running program's full path (/proc/self/exe; on Windows the module
// file name) and its folder.
std::string ProgramPath();
std::string ProgramFolder();
// The data folder of a program at programPath: "data" beside the program
// when there is one (the build tree, an unpacked copy), else the installed
// data folder when there is one, else "data" beside the program again, so
// that a missing file is reported where a user would put it.
std::string DataFolderFor(const std::string& programPath);
// The installed data folder of a program at programPath: the install layout's
// data folder, as seen from its programs' folder, applied to the program's
// folder (PREFIX/bin/x gives PREFIX/share/orvani-desk), so an installed tree
// works wherever it was unpacked. Whether it exists is not checked.
std::string InstalledDataFolderFor(const std::string& programPath);
// The folders searched for interface-language files, in order: the program's
// folder, then the data folder's "translations".
std::vector<std::string> TranslationFoldersFor(const std::string& programPath);
// DataFolderFor(ProgramPath()).
std::string DataFolder();
// "$XDG_CONFIG_HOME/Kolta/Orvani Desk" ("~/.config/..." when unset; on
// Windows the roaming application-data folder's "Kolta\Orvani Desk"); not
// created; empty when the user has no known home.
std::string SettingsFolder();
// SettingsFolder() + "/Settings.ini"; without a settings folder, the program
// path with its extension replaced by ".ini".
std::string SettingsFilePath();
// DataFolder() + "/Config.ini".
std::string ConfigFilePath();
// "$XDG_RUNTIME_DIR/orvani/ports" ("/tmp/orvani-UID/ports" when unset); not
// created. Empty on Windows, which has no virtual ports of ours.
std::string VirtualPortsFolder();
// Creates a folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

}  // namespace platform
