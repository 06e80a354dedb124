/*
 * Derives the programs' file locations from the running program's path, converting between UTF-8
 * strings and std::filesystem paths. The data folder is found by probing the disk: "data" beside
 * the program first, then the installed layout, and the beside path again when neither exists. The
 * translation, settings and config paths are built from these.
 */
#include "common/platform/paths.h"

#include <filesystem>
#include <system_error>

#include "common/platform/last_error.h"

namespace platform {

std::filesystem::path NativePath(const std::string& utf8) {
    // Copying the bytes into a u8string makes the path read them as UTF-8, whatever the narrow
    // locale is.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string Utf8Path(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

std::string ProgramFolder() { return Utf8Path(NativePath(ProgramPath()).parent_path()); }

std::string InstalledDataFolderFor(const std::string& programPath) {
    // The build bakes the path from the programs' install folder to the data
    // folder's (GNUInstallDirs, relative); a plain compile of this file falls
    // back to the usual layout.
#ifdef ORVANI_INSTALLED_DATA_RELATIVE
    const char* relative = ORVANI_INSTALLED_DATA_RELATIVE;
#else
    const char* relative = "../share/orvani-desk";
#endif
    // lexically_normal folds the "..", so /p/bin/tool with a relative "../share/d" gives
    // /p/share/d without touching the disk.
    return Utf8Path((NativePath(programPath).parent_path() / relative).lexically_normal());
}

std::string DataFolderFor(const std::string& programPath) {
    const std::string beside = Utf8Path(NativePath(programPath).parent_path()) + "/data";
    std::error_code ec;
    // The error_code only keeps the probe from throwing; an error makes the probe false, and the
    // next candidate is tried.
    if (std::filesystem::is_directory(NativePath(beside), ec)) return beside;
    std::string installed = InstalledDataFolderFor(programPath);
    if (std::filesystem::is_directory(NativePath(installed), ec)) return installed;
    return beside;
}

std::vector<std::string> TranslationFoldersFor(const std::string& programPath) {
    return {Utf8Path(NativePath(programPath).parent_path()), DataFolderFor(programPath) + "/translations"};
}

std::string DataFolder() { return DataFolderFor(ProgramPath()); }

std::string SettingsFilePath() {
    std::string folder = SettingsFolder();
    // Without a settings folder, /p/bin/tool becomes /p/bin/tool.ini.
    if (folder.empty()) return Utf8Path(NativePath(ProgramPath()).replace_extension(".ini"));
    return folder + "/Settings.ini";
}

std::string ConfigFilePath() { return DataFolder() + "/Config.ini"; }

bool CreateFolders(const std::string& path) {
    std::error_code ec;
    std::filesystem::create_directories(NativePath(path), ec);
    // create_directories reports no error when the folder already exists, so success is judged by
    // the folder itself. A failure without an error code becomes path-not-found.
    if (std::filesystem::is_directory(NativePath(path))) return true;
    SetLastError(ec ? ErrorFromErrorCode(ec) : kErrorPathNotFound);
    return false;
}

}  // namespace platform
