// A narrow reader and writer of one profile key, kept here until the
// platform's profile files serve every settings key.
#include "desk/link/language_setting.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <vector>

#include "common/platform/paths.h"

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kKey = "LangVR";

std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

std::vector<std::string> ReadLines(const std::string& file) {
    std::vector<std::string> lines;
    std::ifstream in(file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool IsSectionHeader(const std::string& line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']') return false;
    name = Trim(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

// The key's name on a "key=value" line.
bool KeyOf(const std::string& line, std::string& key, std::string& value) {
    const auto equals = line.find('=');
    if (equals == std::string::npos) return false;
    key = Trim(line.substr(0, equals));
    value = Trim(line.substr(equals + 1));
    return true;
}

std::string FolderOf(const std::string& file) {
    const auto slash = file.rfind('/');
    return slash == std::string::npos ? std::string(".") : file.substr(0, slash);
}

}  // namespace

int LoadLanguageSetting(const std::string& settingsFile) {
    bool inSection = false;
    for (const auto& line : ReadLines(settingsFile)) {
        std::string name, key, value;
        if (IsSectionHeader(line, name)) {
            inSection = SameName(name, kSection);
        } else if (inSection && KeyOf(line, key, value) && SameName(key, kKey)) {
            return std::atoi(value.c_str());
        }
    }
    return 0;
}

bool SaveLanguageSetting(const std::string& settingsFile, int language) {
    std::vector<std::string> lines = ReadLines(settingsFile);
    const std::string entry = std::string(kKey) + "=" + std::to_string(language);
    bool inSection = false;
    bool written = false;
    std::size_t sectionEnd = lines.size();
    bool sectionFound = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        std::string name, key, value;
        if (IsSectionHeader(lines[i], name)) {
            if (inSection) {
                sectionEnd = i;
                break;
            }
            inSection = SameName(name, kSection);
            if (inSection) {
                sectionFound = true;
                sectionEnd = lines.size();
            }
        } else if (inSection && KeyOf(lines[i], key, value) && SameName(key, kKey)) {
            lines[i] = entry;
            written = true;
        }
    }
    if (!written) {
        if (sectionFound) {
            // Before the blank lines that end the section.
            while (sectionEnd > 0 && Trim(lines[sectionEnd - 1]).empty()) --sectionEnd;
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            lines.push_back("[" + std::string(kSection) + "]");
            lines.push_back(entry);
        }
    }
    platform::CreateFolders(FolderOf(settingsFile));
    // Written beside the file and renamed over it, so a failed write never
    // leaves a half file.
    const std::string temporary = settingsFile + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        for (const auto& line : lines) out << line << '\n';
        out.flush();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), settingsFile.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
