// The module's recognition language, kept on the PC for the transports that
// cannot ask the module (the direct link and the Arduino-type bridge): the
// settings file, section "Settings", key "LangVR", as decimal text.
#pragma once

#include <cstdint>
#include <string>

// False (last error set) when the settings file cannot be written: the
// module already runs in the language, but the choice would be lost at the
// next start, so the caller hears of it.
bool StoreLanguageSetting(const std::string& settingsFile, std::uint8_t language);
// 0 when nothing was stored; always yes.
bool LoadLanguageSetting(const std::string& settingsFile, std::uint8_t& language);
