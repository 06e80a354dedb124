#include "common/platform/paths.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "common/platform/last_error.h"

namespace platform {
namespace {

std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

// The user's home: $HOME, else the account's entry; empty when neither is known.
std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home && *home) return home;
    const passwd* account = ::getpwuid(::getuid());
    return (account && account->pw_dir && *account->pw_dir) ? std::string(account->pw_dir) : std::string();
}

}  // namespace

std::string ProgramPath() {
    std::error_code ec;
    auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : path.string();
}

std::string ProgramFolder() { return std::filesystem::path(ProgramPath()).parent_path().string(); }

std::string InstalledDataFolderFor(const std::string& programPath) {
    // The build bakes the path from the programs' install folder to the data
    // folder's (GNUInstallDirs, relative); a plain compile of this file falls
    // back to the usual layout.
#ifdef ORVANI_INSTALLED_DATA_RELATIVE
    const char* relative = ORVANI_INSTALLED_DATA_RELATIVE;
#else
    const char* relative = "../share/orvani-desk";
#endif
    return (std::filesystem::path(programPath).parent_path() / relative).lexically_normal().string();
}

std::string DataFolderFor(const std::string& programPath) {
    const std::string beside = std::filesystem::path(programPath).parent_path().string() + "/data";
    std::error_code ec;
    if (std::filesystem::is_directory(beside, ec)) return beside;
    std::string installed = InstalledDataFolderFor(programPath);
    if (std::filesystem::is_directory(installed, ec)) return installed;
    return beside;
}

std::vector<std::string> TranslationFoldersFor(const std::string& programPath) {
    return {std::filesystem::path(programPath).parent_path().string(), DataFolderFor(programPath) + "/translations"};
}

std::string DataFolder() { return DataFolderFor(ProgramPath()); }

std::string SettingsFolder() {
    std::string home = HomeFolder();
    std::string config = EnvOr("XDG_CONFIG_HOME", home.empty() ? std::string() : home + "/.config");
    return config.empty() ? std::string() : config + "/Kolta/Orvani Desk";
}

std::string SettingsFilePath() {
    std::string folder = SettingsFolder();
    if (folder.empty()) return std::filesystem::path(ProgramPath()).replace_extension(".ini").string();
    return folder + "/Settings.ini";
}

std::string ConfigFilePath() { return DataFolder() + "/Config.ini"; }

std::string VirtualPortsFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime) return std::string(runtime) + "/orvani/ports";
    return "/tmp/orvani-" + std::to_string(getuid()) + "/ports";
}

bool CreateFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (std::filesystem::is_directory(path)) return true;
    SetLastError(ec ? ErrorFromErrno(ec.value()) : kErrorPathNotFound);
    return false;
}

}  // namespace platform
