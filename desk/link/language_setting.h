// The recognition language the direct link keeps on the PC: section
// "Settings", key "LangVR" of the settings file, as decimal text.
#pragma once

#include <string>

// Writes the language; false when the file could not be written (the file as
// it was stays intact).
bool SaveLanguageSetting(const std::string& settingsFile, int language);
// The stored language, 0 when the file, the key or a number is missing.
int LoadLanguageSetting(const std::string& settingsFile);
