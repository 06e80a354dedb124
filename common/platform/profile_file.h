// INI profile files with the behaviour of the original system's private
// profile calls:
// - section and key names compare without regard to case;
// - a missing file, section or key gives the caller's default;
// - values are trimmed of surrounding blanks and of one pair of matching
//   quotes; a length limit cuts the value after that many characters;
// - integers are read as optional sign and leading decimal digits (a value
//   without digits reads as 0, as the original calls do);
// - writing one key rewrites only that key's line: every other line,
//   comment and section stays as it was; a new key goes after the last key of
//   its section, a new section at the end of the file;
// - the file is replaced atomically and its folder created when missing.
// Lines beginning with ";" or "#" are comments. Files are UTF-8; "\r\n" is
// accepted and lines are written with "\n".
#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::size_t kProfileNoLimit = std::numeric_limits<std::size_t>::max();

// The value of key in section, at most maxLength characters, or defaultValue
// (trimmed of trailing blanks, and cut the same way) when there is none.
std::string GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::size_t maxLength = kProfileNoLimit);
int GetProfileInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue);
// The names of the file's sections, in file order, each once.
std::vector<std::string> GetProfileSectionNames(const std::string& path);
// The names of the keys of a section, in file order, each once.
std::vector<std::string> GetProfileKeyNames(const std::string& path, const std::string& section);

// Writes key=value into section. False (last error set) when the names or the
// value cannot be stored as one line, or the file cannot be written; the old
// file then stays intact.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);
bool WriteProfileInt(const std::string& path, const std::string& section, const std::string& key, int value);
// Removes one key, or a whole section with its keys; removing what is not
// there succeeds.
bool DeleteProfileKey(const std::string& path, const std::string& section, const std::string& key);
bool DeleteProfileSection(const std::string& path, const std::string& section);

}  // namespace platform
