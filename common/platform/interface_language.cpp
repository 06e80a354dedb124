/*
 * Scans each folder from TranslationFoldersFor for files named after the program's stem plus "-"
 * and ending in the extension. It parses the leading digits after the last "-" as a locale
 * identifier. An identifier with no English name in the fixed table is dropped. Folders are
 * visited in the order given and files are sorted within each, so the first file found for an
 * identifier is the one kept.
 */
#include "common/platform/interface_language.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "common/platform/paths.h"

namespace platform {
namespace {

// Pairs a locale identifier with its English language name.
struct LanguageName {
    std::uint16_t lcid;
    const char* name;
};

// Locale identifier -> English language name, as the original system's
// locale database names the language (without the country).
constexpr LanguageName kLanguageNames[] = {
    {1025, "Arabic"},     {1026, "Bulgarian"},  {1027, "Catalan"},    {1028, "Chinese"},   {1029, "Czech"},
    {1030, "Danish"},     {1031, "German"},     {1032, "Greek"},      {1033, "English"},   {1034, "Spanish"},
    {1035, "Finnish"},    {1036, "French"},     {1037, "Hebrew"},     {1038, "Hungarian"}, {1039, "Icelandic"},
    {1040, "Italian"},    {1041, "Japanese"},   {1042, "Korean"},     {1043, "Dutch"},     {1044, "Norwegian"},
    {1045, "Polish"},     {1046, "Portuguese"}, {1048, "Romanian"},   {1049, "Russian"},   {1050, "Croatian"},
    {1051, "Slovak"},     {1052, "Albanian"},   {1053, "Swedish"},    {1054, "Thai"},      {1055, "Turkish"},
    {1057, "Indonesian"}, {1058, "Ukrainian"},  {1059, "Belarusian"}, {1060, "Slovenian"}, {1061, "Estonian"},
    {1062, "Latvian"},    {1063, "Lithuanian"}, {1065, "Persian"},    {1066, "Vietnamese"}, {1081, "Hindi"},
    {1086, "Malay"},      {2052, "Chinese"},    {2055, "German"},     {2057, "English"},   {2058, "Spanish"},
    {2060, "French"},     {2064, "Italian"},    {2067, "Dutch"},      {2070, "Portuguese"}, {2074, "Serbian"},
    {3076, "Chinese"},    {3079, "German"},     {3081, "English"},    {3082, "Spanish"},   {3084, "French"},
    {4105, "English"},    {4108, "French"},     {5129, "English"},
};

// Strips only the last extension: "/opt/app/tool.exe" gives "/opt/app/tool". A path without an
// extension comes back unchanged.
std::string WithoutExtension(const std::string& path) {
    std::filesystem::path p(path);
    return p.has_extension() ? (p.parent_path() / p.stem()).string() : path;
}

}  // namespace

// Linear search. Several identifiers share a name (1031, 2055 and 3079 are all "German"), so a
// name alone does not identify a locale.
std::string EnglishLanguageName(std::uint32_t lcid) {
    for (const auto& entry : kLanguageNames) {
        if (entry.lcid == lcid) return entry.name;
    }
    return {};
}

std::vector<InterfaceLanguage> DiscoverInterfaceLanguages(const std::string& programPath,
                                                          const std::string& extension) {
    // For example, "/opt/app/tool.exe" gives the prefix "tool-".
    const std::string prefix = std::filesystem::path(WithoutExtension(programPath)).filename().string() + "-";
    std::vector<InterfaceLanguage> languages;
    for (const std::string& folder : TranslationFoldersFor(programPath)) {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        // With the error_code overload, a folder that cannot be opened yields no entries instead
        // of throwing.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            std::string name = entry.path().filename().string();
            // The length test comes first, so the suffix compare never starts before the name's
            // beginning. rfind with position 0 matches only at the start.
            bool matches = name.size() >= prefix.size() + extension.size() && name.rfind(prefix, 0) == 0 &&
                           name.compare(name.size() - extension.size(), extension.size(), extension) == 0;
            // is_directory with an error_code answers false when the entry's type cannot be read.
            if (matches && !entry.is_directory(ec)) files.push_back(entry.path());
        }
        std::sort(files.begin(), files.end());

        for (const auto& file : files) {
            std::string name = file.filename().string();
            // The prefix ends in "-", so rfind always finds one. "tool-1040.qm" gives the tail
            // "1040.qm".
            std::string tail = name.substr(name.rfind('-') + 1);
            // Takes at most six leading digits, so stoul sees a short run of digits only.
            // "1040.qm" gives 1040, which is "Italian"; a tail such as "x.qm" has no digits and is
            // skipped.
            std::size_t digits = 0;
            while (digits < tail.size() && digits < 6 && std::isdigit(static_cast<unsigned char>(tail[digits]))) ++digits;
            if (digits == 0) continue;
            std::uint32_t lcid = static_cast<std::uint32_t>(std::stoul(tail.substr(0, digits)));
            std::string english = EnglishLanguageName(lcid);
            if (english.empty()) continue;
            // A language beside the program (a build tree, a translator's fresh
            // file) hides the installed one: the menu names each language once.
            bool known = std::any_of(languages.begin(), languages.end(),
                                     [&](const InterfaceLanguage& l) { return l.lcid == lcid; });
            // Only identifiers found in the table get this far, and every one of them fits 16
            // bits, so the cast keeps the value.
            if (!known) languages.push_back({static_cast<std::uint16_t>(lcid), file.string(), english});
        }
    }
    return languages;
}

}  // namespace platform
