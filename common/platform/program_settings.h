// The program's settings: the per-user "Settings.ini", the "Config.ini" that
// ships in the data folder, and the interface languages (beside the program
// or in the installed data folder).
// Plain data; the windows that use these values live in the front end.
// (The serial port list that goes with the configured port lives in
// common/serial, CPortList.)
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/platform/interface_language.h"

namespace platform {

// Section and keys of "Settings.ini".
inline constexpr const char* kSettingsSection = "Settings";
inline constexpr const char* kKeyMainWndPos = "MainWndPos";
inline constexpr const char* kKeySplitPos = "SplitPos";
inline constexpr const char* kKeyLangId = "LangID";
inline constexpr const char* kKeyComPort = "ComPort";
inline constexpr const char* kKeyLangVr = "LangVR";
inline constexpr const char* kKeyKnob = "Knob";
inline constexpr const char* kKeyLevel = "Level";
inline constexpr const char* kKeyMicDist = "MicDist";
inline constexpr const char* kKeyTrailSil = "TrailSil";
inline constexpr const char* kKeyFastSdv = "FastSDV";
// Keys of "Config.ini" (one section per kind of host board).
inline constexpr const char* kKeyBridge = "Bridge";
inline constexpr const char* kKeyTemplate = "Template";

inline constexpr const char* kNoComPort = "*";
inline constexpr std::size_t kMaxComPortLength = 259;
inline constexpr std::size_t kMaxBridgeLength = 259;
inline constexpr std::size_t kMaxTemplateLength = 519;
inline constexpr int kDefaultSplitPos = -1;
inline constexpr int kDefaultLangVr = 0;
inline constexpr int kDefaultKnob = 2;
inline constexpr int kDefaultLevel = 2;
inline constexpr int kDefaultMicDist = 1;
inline constexpr int kMaxTrailingSilence = 31;
inline constexpr int kDefaultTrailingSilence = 12;  // 400 ms
inline constexpr int kDefaultFastSdv = 0;

// The main window's placement: normal position, show command, flags and
// minimised position, as "MainWndPos" stores them.
struct WindowPlacement {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int showCommand = 1;
    int flags = 0;
    int minimizedX = 0;
    int minimizedY = 0;
    bool operator==(const WindowPlacement&) const = default;
};
inline constexpr int kShowNormal = 1;

class CProgramSettings {
public:
    // The running program's paths (settings folders created when missing).
    CProgramSettings();
    // settingsFolder empty: no per-user folder is known, so the settings file
    // is the program path with its extension replaced by ".ini".
    CProgramSettings(const std::string& programPath, const std::string& settingsFolder);

    const std::string& ProgramPath() const { return programPath_; }
    std::string ProgramFolder() const;
    std::string DataFolder() const;
    const std::string& SettingsFilePath() const { return settingsFile_; }
    const std::string& ConfigFilePath() const { return configFile_; }

    // Interface languages.
    void DiscoverInterfaceLanguages();
    const std::vector<InterfaceLanguage>& InterfaceLanguages() const { return languages_; }
    // Index into InterfaceLanguages(); -1 while the program's own texts are used.
    int CurrentInterfaceLanguage() const { return currentLanguage_; }
    // "LangID" (default 1033).
    int LoadLanguageId() const;
    // Start-up: the entry whose identifier "LangID" names, or -1.
    int InterfaceLanguageToLoad() const;
    // After the front end loaded entry index at start-up.
    void SetCurrentInterfaceLanguage(int index);
    // After the front end switched to entry index: remembered and written to
    // "LangID". False for an index outside the list (nothing changes).
    bool SelectInterfaceLanguage(int index);

    // "MainWndPos": nothing when missing or not eight integers.
    std::optional<WindowPlacement> LoadWindowPlacement() const;
    // Written with show command 1 and flags and minimised position 0, so a
    // maximised window comes back as a normal one at its normal position.
    bool SaveWindowPlacement(const WindowPlacement& placement);
    int LoadSplitterPosition() const;
    bool SaveSplitterPosition(int pixels);

    // "ComPort" as stored ("*" when none was ever stored).
    std::string LoadComPort() const;
    bool StoreComPort(const std::string& name);

    // "LangVR": the module's recognition language kept on the PC.
    int GetRecognitionLanguage() const;
    bool SetRecognitionLanguage(int language);

    // Recognition settings, as stored (the dialog validates them further).
    int GetKnob() const;
    int GetLevel() const;
    int GetMicDistance() const;
    // Missing or outside 0 to 31: 12.
    int GetTrailingSilence() const;
    // Missing or other than 0 and 1: 0.
    int GetFastRecognition() const;
    bool SetKnob(int value);
    bool SetLevel(int value);
    bool SetMicDistance(int value);
    bool SetTrailingSilence(int value);
    bool SetFastRecognition(bool on);

    // "Config.ini".
    std::vector<std::string> ConfigSections() const;
    std::string GetBridge(const std::string& section) const;
    std::string GetTemplate(const std::string& section) const;

private:
    int GetInt(const char* key, int defaultValue) const;
    bool SetInt(const char* key, int value);

    std::vector<InterfaceLanguage> languages_;
    int currentLanguage_ = -1;
    std::string programPath_;
    std::string settingsFile_;
    std::string configFile_;
};

// "%d,%d,%d,%d,%d,%d,%d,%d"; nothing unless the text starts with eight integers.
std::optional<WindowPlacement> ParseWindowPlacement(const std::string& text);
std::string FormatWindowPlacement(const WindowPlacement& placement);

}  // namespace platform
