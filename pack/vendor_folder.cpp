/*
 * Finds the vendor installation folder under Wine. It parses the text form of Wine's system
 * registry file and turns the stored Windows path into a path on this system. Registry strings are
 * unescaped with Wine's rules, turning \x UTF-16 units into UTF-8. Key and value names are
 * compared ignoring ASCII case. Each path component is matched against the real directory listing,
 * also ignoring case.
 */
#include "pack/vendor_folder.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <vector>

#include "common/platform/paths.h"

namespace pack {
namespace {

// Only ASCII letters are folded, so bytes of UTF-8 sequences must match exactly.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

bool Exists(const std::string& path) {
    std::error_code ec;
    // symlink_status counts a dangling link as existing, so it keeps its given name. Any error
    // reads as missing and leads to the directory scan.
    return std::filesystem::exists(std::filesystem::symlink_status(platform::NativePath(path), ec));
}

// Standard UTF-8 encoding; for example U+00E9 becomes C3 A9. Callers pass a unit of at most 0xFFFF
// or a combined surrogate pair.
void AppendUtf8(std::string& text, std::uint32_t code_point) {
    if (code_point < 0x80) {
        text += static_cast<char>(code_point);
    } else if (code_point < 0x800) {
        text += static_cast<char>(0xC0 | (code_point >> 6));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        text += static_cast<char>(0xE0 | (code_point >> 12));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (code_point >> 18));
        text += static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (code_point & 0x3F));
    }
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A quoted registry string starting at text[pos] == '"', with Wine's escapes
// (\\ \" \n \r \t \a \b \e \f \v \0 and \x followed by up to four hex digits
// of a UTF-16 unit). nullopt when the closing quote is missing.
std::optional<std::string> UnquoteRegistryString(const std::string& text, std::size_t pos, std::size_t* end = nullptr) {
    std::string value;
    // A high surrogate waits for the next \x unit. If anything else follows, it becomes U+FFFD
    // instead.
    std::uint32_t pending_high_surrogate = 0;
    auto flush_surrogate = [&] {
        if (pending_high_surrogate) AppendUtf8(value, 0xFFFD);
        pending_high_surrogate = 0;
    };
    for (++pos; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '"') {
            flush_surrogate();
            if (end) *end = pos + 1;
            return value;
        }
        // A backslash that is the last character is kept as it stands.
        if (c != '\\' || pos + 1 >= text.size()) {
            flush_surrogate();
            value += c;
            continue;
        }
        const char escaped = text[++pos];
        if (escaped == 'x') {
            std::uint32_t unit = 0;
            int digits = 0;
            // Reads at most four hex digits: "\x41" gives unit 0x41, and "\x" with no digits gives
            // unit 0, a NUL byte.
            while (digits < 4 && pos + 1 < text.size() && HexValue(text[pos + 1]) >= 0) {
                unit = unit * 16 + static_cast<std::uint32_t>(HexValue(text[++pos]));
                ++digits;
            }
            if (unit >= 0xD800 && unit < 0xDC00) {
                flush_surrogate();
                pending_high_surrogate = unit;
            } else if (unit >= 0xDC00 && unit < 0xE000 && pending_high_surrogate) {
                // For example, units D83D then DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
                // written as four bytes.
                AppendUtf8(value, 0x10000 + ((pending_high_surrogate - 0xD800) << 10) + (unit - 0xDC00));
                pending_high_surrogate = 0;
            } else {
                flush_surrogate();
                AppendUtf8(value, unit);
            }
            continue;
        }
        flush_surrogate();
        switch (escaped) {
            case 'n': value += '\n'; break;
            case 'r': value += '\r'; break;
            case 't': value += '\t'; break;
            case 'a': value += '\a'; break;
            case 'b': value += '\b'; break;
            case 'e': value += '\x1b'; break;
            case 'f': value += '\f'; break;
            case 'v': value += '\v'; break;
            case '0': value += '\0'; break;
            default: value += escaped; break;  // \\ and \" and anything unknown
        }
    }
    return std::nullopt;
}

// "[Software\\Sensory\\QS5] 1700000000" -> "Software\Sensory\QS5".
std::optional<std::string> KeyOfSectionLine(const std::string& line) {
    if (line.empty() || line[0] != '[') return std::nullopt;
    // The last ']' closes the key, so text after it is dropped. A doubled backslash collapses to
    // one, while a single one stays.
    const std::size_t close = line.rfind(']');
    if (close == std::string::npos) return std::nullopt;
    std::string key;
    const std::string raw = line.substr(1, close - 1);
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == '\\') ++i;
        key += raw[i];
    }
    return key;
}

// The string data of a '"name"=...' line when its name is `value_name`;
// only string types (plain and str(2)) count.
std::optional<std::string> StringValueOfLine(const std::string& line, const std::string& value_name) {
    if (line.empty() || line[0] != '"') return std::nullopt;
    std::size_t after_name = 0;
    const std::optional<std::string> name = UnquoteRegistryString(line, 0, &after_name);
    if (!name || !EqualIgnoringCase(*name, value_name)) return std::nullopt;
    if (after_name >= line.size() || line[after_name] != '=') return std::nullopt;
    std::size_t data = after_name + 1;
    static const std::string kExpandString = "str(2):";
    // Expandable strings are read like plain ones, and environment references in them stay
    // unexpanded. Typed data such as dword or hex fails the quote check below.
    if (line.compare(data, kExpandString.size(), kExpandString) == 0) data += kExpandString.size();
    if (data >= line.size() || line[data] != '"') return std::nullopt;
    return UnquoteRegistryString(line, data);
}

}  // namespace

std::string WinePrefix() {
    // An empty WINEPREFIX falls back to the default, and a missing HOME gives "/.wine".
    if (const char* prefix = std::getenv("WINEPREFIX"); prefix && *prefix) return prefix;
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.wine";
}

std::optional<std::string> FindVendorFolderInRegistry(std::istream& system_reg) {
    // Collect the value of every installation key, then take them in order of preference.
    std::optional<std::string> found[std::size(kVendorKeys)];
    // Stays -1 while inside any section that is not a wanted key, so lines of other keys are
    // skipped; each section line resets it.
    int current_key = -1;
    std::string line;
    while (std::getline(system_reg, line)) {
        // Strips the CR of CR LF files before the section and value parsing.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (const std::optional<std::string> key = KeyOfSectionLine(line)) {
            current_key = -1;
            for (std::size_t i = 0; i < std::size(kVendorKeys); ++i)
                if (EqualIgnoringCase(*key, kVendorKeys[i])) current_key = static_cast<int>(i);
            continue;
        }
        if (current_key < 0) continue;
        std::optional<std::string> value = StringValueOfLine(line, kVendorFolderValue);
        // An empty value names no installation; a longer one than the buffer is not read.
        if (value && !value->empty() && value->size() <= kMaxVendorFolderLength) found[current_key] = std::move(value);
    }
    // Preference follows the order of kVendorKeys, not the order of sections in the file.
    for (const std::optional<std::string>& folder : found)
        if (folder) return folder;
    return std::nullopt;
}

std::string ResolveIgnoringCase(const std::string& base, const std::string& relative) {
    std::string path = base;
    std::size_t start = 0;
    // Using <= lets the part after the last '/' be processed. Empty parts from "//" or a trailing
    // '/' are skipped, so "a//b/" gives "a" then "b".
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string component = relative.substr(start, end - start);
        start = end + 1;
        if (component.empty()) continue;
        std::string chosen = component;
        // An exact name is kept when it exists. Otherwise the first case-insensitive match in the
        // listing is used, and with no match the component stays as given. Listing order is
        // unspecified, so the choice among several case variants is not fixed.
        if (!Exists(path + "/" + component)) {
            std::error_code ec;
            std::filesystem::directory_iterator directory(platform::NativePath(path), ec);
            for (; !ec && directory != std::filesystem::directory_iterator(); directory.increment(ec)) {
                const std::string name = platform::Utf8Path(directory->path().filename());
                if (EqualIgnoringCase(name, component)) {
                    chosen = name;
                    break;
                }
            }
        }
        path += "/" + chosen;
    }
    return path;
}

std::string MapWindowsPath(const std::string& windows_path, const std::string& prefix) {
    std::string path = windows_path;
    std::replace(path.begin(), path.end(), '\\', '/');
    // An absolute path of this system is returned without case resolution.
    if (!path.empty() && path[0] == '/') return path;  // already a path of this system
    const bool has_drive = path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    // A path without a drive letter is taken relative to drive C.
    if (!has_drive) return ResolveIgnoringCase(prefix + "/drive_c", path);
    const char drive = LowerAscii(path[0]);
    const std::string rest = path.substr(2);
    if (drive == 'c') return ResolveIgnoringCase(prefix + "/drive_c", rest);
    // Other drives go through their dosdevices entry. For example, "D:\Tools" with prefix P
    // becomes P + "/dosdevices/d:" followed by "/Tools" as resolved.
    return ResolveIgnoringCase(prefix + "/dosdevices/" + std::string(1, drive) + ":", rest);
}

}  // namespace pack
