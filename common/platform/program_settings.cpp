/*
 * Keeps the program's settings in one INI file and reads a separate config file, both through the
 * profile-file functions, with nothing cached. Each getter reads the file afresh and each setter
 * writes at once. Integer settings share one section through GetInt and SetInt. The
 * interface-language list lives only in memory, and DiscoverInterfaceLanguages must fill it before
 * an index given to the language methods can be valid.
 */
#include "common/platform/program_settings.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>

#include "common/platform/paths.h"
#include "common/platform/profile_file.h"

namespace platform {
namespace {

std::string FolderOf(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

std::string WithExtension(const std::string& path, const char* extension) {
    return std::filesystem::path(path).replace_extension(extension).string();
}

// The per-user settings file; when no per-user folder is known or it cannot
// be created, the file beside the program keeps the settings instead of
// losing them.
std::string ChooseSettingsFile(const std::string& programPath, const std::string& settingsFolder) {
    // With an empty settings folder, or one CreateFolders cannot make, a program at tool.exe keeps
    // its settings in tool.ini beside it.
    if (!settingsFolder.empty() && CreateFolders(settingsFolder)) return settingsFolder + "/Settings.ini";
    return WithExtension(programPath, ".ini");
}

}  // namespace

std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text) {
    int values[8];
    const char* cursor = text.c_str();
    for (int i = 0; i < 8; ++i) {
        // strtol skips leading blanks, so "1, 2" is accepted but "1 ,2" is not; text after the
        // eighth number is ignored.
        if (i > 0) {
            if (*cursor != ',') return std::nullopt;
            ++cursor;
        }
        char* end = nullptr;
        errno = 0;
        long value = std::strtol(cursor, &end, 10);
        // One missing or out-of-range number rejects the whole text, so a damaged entry reads as
        // no placement.
        if (end == cursor || errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return std::nullopt;
        values[i] = static_cast<int>(value);
        cursor = end;
    }
    return WindowPlacement{values[0], values[1], values[2], values[3],
                           values[4], values[5], values[6], values[7]};
}

std::string FormatWindowPlacement(const WindowPlacement& p) {
    std::string text;
    for (int value : {p.left, p.top, p.right, p.bottom, p.showCommand, p.flags, p.minimizedX, p.minimizedY}) {
        if (!text.empty()) text += ',';
        text += std::to_string(value);
    }
    return text;
}

CProgramSettings::CProgramSettings() : CProgramSettings(platform::ProgramPath(), platform::SettingsFolder()) {}

// configFile_ is built with DataFolder(), which reads programPath_, so programPath_ must be
// declared before configFile_ in the class.
CProgramSettings::CProgramSettings(const std::string& programPath, const std::string& settingsFolder)
    : programPath_(programPath),
      settingsFile_(ChooseSettingsFile(programPath, settingsFolder)),
      configFile_(DataFolder() + "/Config.ini") {}

std::string CProgramSettings::ProgramFolder() const { return FolderOf(programPath_); }

std::string CProgramSettings::DataFolder() const { return platform::DataFolderFor(programPath_); }

void CProgramSettings::DiscoverInterfaceLanguages() {
    languages_ = platform::DiscoverInterfaceLanguages(programPath_);
    // An index into the old list may name another language in the new one, so it is dropped.
    currentLanguage_ = -1;
}

int CProgramSettings::LoadLanguageId() const { return GetInt(kKeyLangId, kEnglishLcid); }

int CProgramSettings::InterfaceLanguageToLoad() const {
    int lcid = LoadLanguageId();
    for (std::size_t i = 0; i < languages_.size(); ++i) {
        if (languages_[i].lcid == lcid) return static_cast<int>(i);
    }
    // -1 when the saved id is not among the discovered languages, including when none were
    // discovered.
    return -1;
}

void CProgramSettings::SetCurrentInterfaceLanguage(int index) {
    // -1 (no current language) is accepted. Any other out-of-range index is ignored.
    if (index >= -1 && index < static_cast<int>(languages_.size())) currentLanguage_ = index;
}

bool CProgramSettings::SelectInterfaceLanguage(int index) {
    // This also stores the language's id, which InterfaceLanguageToLoad finds on the next start.
    if (index < 0 || index >= static_cast<int>(languages_.size())) return false;
    currentLanguage_ = index;
    SetInt(kKeyLangId, languages_[static_cast<std::size_t>(index)].lcid);
    return true;
}

std::optional<WindowPlacement> CProgramSettings::LoadWindowPlacement() const {
    // The "*" default cannot parse, so a missing entry gives no placement.
    return ParseWindowPlacement(GetProfileString(settingsFile_, kSettingsSection, kKeyMainWndPos, "*"));
}

bool CProgramSettings::SaveWindowPlacement(const WindowPlacement& placement) {
    WindowPlacement normal = placement;
    // The show state and minimised position are reset, so a stored placement always restores as a
    // normal window at the saved rectangle.
    normal.showCommand = kShowNormal;
    normal.flags = 0;
    normal.minimizedX = 0;
    normal.minimizedY = 0;
    return WriteProfileString(settingsFile_, kSettingsSection, kKeyMainWndPos, FormatWindowPlacement(normal));
}

int CProgramSettings::LoadSplitterPosition() const { return GetInt(kKeySplitPos, kDefaultSplitPos); }
bool CProgramSettings::SaveSplitterPosition(int pixels) { return SetInt(kKeySplitPos, pixels); }

std::string CProgramSettings::LoadComPort() const {
    return GetProfileString(settingsFile_, kSettingsSection, kKeyComPort, kNoComPort, kMaxComPortLength);
}

bool CProgramSettings::StoreComPort(const std::string& name) {
    return WriteProfileString(settingsFile_, kSettingsSection, kKeyComPort, name);
}

int CProgramSettings::GetRecognitionLanguage() const { return GetInt(kKeyLangVr, kDefaultLangVr); }
bool CProgramSettings::SetRecognitionLanguage(int language) { return SetInt(kKeyLangVr, language); }

int CProgramSettings::GetKnob() const { return GetInt(kKeyKnob, kDefaultKnob); }
int CProgramSettings::GetLevel() const { return GetInt(kKeyLevel, kDefaultLevel); }
int CProgramSettings::GetMicDistance() const { return GetInt(kKeyMicDist, kDefaultMicDist); }

int CProgramSettings::GetTrailingSilence() const {
    // -1 stands for a missing entry. It, and any stored value outside 0 to kMaxTrailingSilence,
    // give the default.
    int value = GetInt(kKeyTrailSil, -1);
    return (value < 0 || value > kMaxTrailingSilence) ? kDefaultTrailingSilence : value;
}

int CProgramSettings::GetFastRecognition() const {
    int value = GetInt(kKeyFastSdv, -1);
    return (value == 0 || value == 1) ? value : kDefaultFastSdv;
}

bool CProgramSettings::SetKnob(int value) { return SetInt(kKeyKnob, value); }
bool CProgramSettings::SetLevel(int value) { return SetInt(kKeyLevel, value); }
bool CProgramSettings::SetMicDistance(int value) { return SetInt(kKeyMicDist, value); }
bool CProgramSettings::SetTrailingSilence(int value) { return SetInt(kKeyTrailSil, value); }
bool CProgramSettings::SetFastRecognition(bool on) { return SetInt(kKeyFastSdv, on ? 1 : 0); }

std::vector<std::string> CProgramSettings::ConfigSections() const { return GetProfileSectionNames(configFile_); }

std::string CProgramSettings::GetBridge(const std::string& section) const {
    return GetProfileString(configFile_, section, kKeyBridge, "", kMaxBridgeLength);
}

std::string CProgramSettings::GetTemplate(const std::string& section) const {
    return GetProfileString(configFile_, section, kKeyTemplate, "", kMaxTemplateLength);
}

int CProgramSettings::GetInt(const char* key, int defaultValue) const {
    return GetProfileInt(settingsFile_, kSettingsSection, key, defaultValue);
}

bool CProgramSettings::SetInt(const char* key, int value) {
    return WriteProfileInt(settingsFile_, kSettingsSection, key, value);
}

}  // namespace platform
