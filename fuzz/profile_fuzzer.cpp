// "Settings.ini" and "Config.ini" as the programs read them: any file gives
// values (or the defaults), never a crash.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/platform/profile_file.h"
#include "common/platform/program_settings.h"

namespace {

// One folder for the run, removed at its end: program/data/Config.ini and
// settings/Settings.ini.
struct CFuzzFolder {
    // mkdtemp creates a folder with a unique name. Without one nothing can be tested, so failure
    // aborts.
    CFuzzFolder() {
        // In memory where there is such a file system: two files are written per input.
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        // mkdtemp replaces the trailing XXXXXX in place in this buffer, so pattern holds the
        // created name afterwards.
        std::string pattern = (base / "orvani-profile-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path = pattern;
        // The settings object below is given program/orvanidesk and settings inside this folder.
        std::filesystem::create_directories(path + "/program/data");
        std::filesystem::create_directories(path + "/settings");
    }
    // The error_code overload keeps a failed removal from throwing during static destruction.
    ~CFuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

// A function-local static: the folder is made on the first input and removed at program exit.
const std::string& Folder() {
    static const CFuzzFolder folder;
    return folder.path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string settingsPath = Folder() + "/settings/Settings.ini";
    // Each temporary stream is written and closed by the end of its statement, so the file is
    // complete before it is read. Truncation keeps a shorter input from leaving bytes of an
    // earlier one.
    std::ofstream(settingsPath, std::ios::binary | std::ios::trunc) << text;
    std::ofstream(Folder() + "/program/data/Config.ini", std::ios::binary | std::ios::trunc) << text;
    // Built once, on the first input, and reused for every later one.
    static const platform::CProgramSettings settings(Folder() + "/program/orvanidesk", Folder() + "/settings");
    (void)settings.LoadLanguageId();
    (void)settings.InterfaceLanguageToLoad();
    (void)settings.LoadWindowPlacement();
    (void)settings.LoadSplitterPosition();
    (void)settings.LoadComPort();
    (void)settings.GetRecognitionLanguage();
    (void)settings.GetKnob();
    (void)settings.GetLevel();
    (void)settings.GetMicDistance();
    (void)settings.GetTrailingSilence();
    (void)settings.GetFastRecognition();
    // Each section the configuration lists is read both as a bridge and as a template.
    for (const std::string& section : settings.ConfigSections()) {
        (void)settings.GetBridge(section);
        (void)settings.GetTemplate(section);
    }
    // The raw profile readers walk every section and key of the settings file, as the input made
    // them.
    for (const std::string& section : platform::GetProfileSectionNames(settingsPath)) {
        for (const std::string& key : platform::GetProfileKeyNames(settingsPath, section)) {
            (void)platform::GetProfileString(settingsPath, section, key, "", 31);
            (void)platform::GetProfileInt(settingsPath, section, key, 7);
        }
    }
    (void)platform::ParseWindowPlacement(text);
    return 0;
}
