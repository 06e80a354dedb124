// Interface languages: translation files "orvanidesk-LCID.qm" beside the
// program or in the data folder's "translations" (an installed program),
// named in menus by the English name of their locale.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

struct InterfaceLanguage {
    std::uint16_t lcid = 0;
    std::string path;         // the translation file
    std::string englishName;  // "Italian"
};

inline constexpr std::uint16_t kEnglishLcid = 1033;

// The English name of a locale identifier's language; empty when unknown.
std::string EnglishLanguageName(std::uint32_t lcid);

// Every file "<program name without extension>-*<extension>" in the
// translation folders (TranslationFoldersFor) whose text after the last "-"
// starts with the digits of a known locale identifier, sorted by file name
// within each folder (the order the original system's folder search gave);
// an identifier already found in an earlier folder is skipped.
std::vector<InterfaceLanguage> DiscoverInterfaceLanguages(const std::string& programPath,
                                                          const std::string& extension = ".qm");

}  // namespace platform
