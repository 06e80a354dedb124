/*
 * Stores and reads the recognition language as an integer under Settings, LangVR, in the given
 * profile file.
 */
#include "desk/link/language_setting.h"

#include "common/platform/profile_file.h"

namespace {

constexpr const char* kLanguageSection = "Settings";
constexpr const char* kLanguageKey = "LangVR";

}  // namespace

bool StoreLanguageSetting(const std::string& settingsFile, std::uint8_t language) {
    return platform::WriteProfileInt(settingsFile, kLanguageSection, kLanguageKey, language);
}

bool LoadLanguageSetting(const std::string& settingsFile, std::uint8_t& language) {
    // A missing key reads as 0; the cast keeps only the low 8 bits.
    language = static_cast<std::uint8_t>(platform::GetProfileInt(settingsFile, kLanguageSection, kLanguageKey, 0));
    return true;
}
