// Where the programs find their files.
#pragma once

#include <string>

namespace platform {

// The running program's full path (/proc/self/exe) and its folder.
std::string ProgramPath();
std::string ProgramFolder();
// "data" beside the program.
std::string DataFolder();
// "$XDG_CONFIG_HOME/Kolta/Orvani Desk" ("~/.config/..." when unset); not
// created; empty when the user has no known home.
std::string SettingsFolder();
// SettingsFolder() + "/Settings.ini"; without a settings folder, the program
// path with its extension replaced by ".ini".
std::string SettingsFilePath();
// DataFolder() + "/Config.ini".
std::string ConfigFilePath();
// "$XDG_RUNTIME_DIR/orvani/ports" ("/tmp/orvani-UID/ports" when unset); not created.
std::string VirtualPortsFolder();
// Creates a folder and its missing parents; true when it exists afterwards.
bool CreateFolders(const std::string& path);

}  // namespace platform
