/*
 * Turns the builder's argument list into settings and a list of files. ExpandResponseFiles first
 * replaces each "@file" argument with the tokens SplitResponseLine finds on that file's lines.
 * ParseOptions then separates the -o, -d and -e options from the file arguments, reading addresses
 * with ParseCInteger and checking the data area against the flash. ExpandFileArguments finally
 * resolves wildcard patterns through ListMatches and MatchesWildcard. Failures are thrown as
 * CPackError codes rather than returned, and no state is kept between calls.
 */
#include "pack/command_line.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "common/platform/paths.h"
#include "pack/pack_error.h"

namespace pack {
namespace {

// Exactly the six characters C's isspace accepts in the default locale.
constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

bool IsWhiteSpace(char c) { return kWhiteSpace.find(c) != std::string_view::npos; }

// ASCII only, so bytes of UTF-8 names pass unchanged whatever the locale.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Empty or all-white-space text gives an empty view. Example: "  ab \r" gives "ab".
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

// Editors may start a UTF-8 file with a byte-order mark; it is no part of the first token.
void SkipByteOrderMark(std::string& line) {
    // compare with a length of three also works on shorter lines: they simply differ.
    if (line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
}

// A path that cannot be inspected counts as no directory instead of throwing.
bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(platform::NativePath(path), ec);
}

// Lowercased bytes compare as unsigned, and a prefix sorts first. Example: "b", "a", "A" sort as
// "A", "a", "b"; the last step breaks the tie between "A" and "a".
bool LessIgnoringCase(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const char ca = LowerAscii(a[i]);
        const char cb = LowerAscii(b[i]);
        if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;  // names that differ only in case keep a fixed order
}

// 99 exceeds every base, so the callers' "< base" test rejects any non-digit.
int DigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

// "-o", "-o=", "/o", "/o=" forms. On Linux a "/" also starts every absolute
// path, so a "/" argument is an option only in the exact forms "/o", "/d",
// "/e" (optionally followed by "=value"); any other "/..." is a file.
bool LooksLikeOption(const std::string& argument) {
    if (argument.empty()) return false;
    // Any dash argument counts, even "-" alone; ParseOptions then refuses the unknown ones.
    if (argument[0] == '-') return true;
    if (argument[0] != '/' || argument.size() < 2) return false;
    const char letter = argument[1];
    const bool known = letter == 'o' || letter == 'd' || letter == 'e';
    return known && (argument.size() == 2 || argument[2] == '=');
}

// folder_part keeps its trailing slash, so prefixing gives a usable path. When it is empty the
// current folder is searched, and names come back without a "./".
std::vector<std::string> ListMatches(const std::string& folder_part, const std::string& pattern) {
    const std::string folder = folder_part.empty() ? "." : folder_part;
    std::error_code ec;
    std::filesystem::directory_iterator directory(platform::NativePath(folder), ec);
    if (ec) throw CPackError(kErrInputSpecifiedIncorrectly);
    std::vector<std::string> names;
    for (; directory != std::filesystem::directory_iterator(); directory.increment(ec)) {
        const std::string name = platform::Utf8Path(directory->path().filename());
        if (MatchesWildcard(name, pattern)) names.push_back(name);
    }
    if (names.empty()) throw CPackError(kErrInputSpecifiedIncorrectly);
    // Case-insensitive order makes the file order independent of how the directory lists its
    // entries.
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    for (std::string& name : names) name = folder_part + name;
    return names;
}

}  // namespace

// A quote opens a token only at its start; in a bare token it is kept. Example: "a"b c" gives one
// token, a"b c, because the middle quote is followed by b. "" gives an empty token.
std::vector<std::string> SplitResponseLine(std::string_view line) {
    std::vector<std::string> tokens;
    line = Trim(line);
    std::size_t pos = 0;
    while (pos < line.size()) {
        if (IsWhiteSpace(line[pos])) {
            ++pos;
            continue;
        }
        if (line[pos] == '"') {
            const std::size_t start = pos + 1;
            std::size_t close = start;
            // The closing quote is the first one followed by white space or the line end.
            while (close < line.size() && !(line[close] == '"' && (close + 1 == line.size() || IsWhiteSpace(line[close + 1]))))
                ++close;
            tokens.emplace_back(line.substr(start, close - start));
            // After an unclosed quote the token runs to the line end, and pos passes the end,
            // which stops the loop.
            pos = close + 1;
            continue;
        }
        std::size_t end = pos;
        while (end < line.size() && !IsWhiteSpace(line[end])) ++end;
        tokens.emplace_back(line.substr(pos, end - pos));
        pos = end;
    }
    return tokens;
}

// Tokens read from a file are not scanned again, so an "@" inside a response file stays a plain
// token. CR from CRLF lines goes with the trimming.
std::vector<std::string> ExpandResponseFiles(const std::vector<std::string>& arguments) {
    std::vector<std::string> expanded;
    for (const std::string& argument : arguments) {
        if (argument.empty() || argument[0] != '@') {
            expanded.push_back(argument);
            continue;
        }
        const std::string path = argument.substr(1);
        std::ifstream file;
        // A directory is never opened, so it is refused with error 5 instead of being read.
        if (!IsDirectory(path)) file.open(platform::NativePath(path), std::ios::binary);
        if (!file.is_open()) throw CPackError(kErrCannotOpenResponseFile, {path});
        std::string line;
        for (bool first = true; std::getline(file, line); first = false) {
            if (first) SkipByteOrderMark(line);
            for (std::string& token : SplitResponseLine(line)) expanded.push_back(std::move(token));
        }
    }
    return expanded;
}

// Reading stops at the first character that is no digit of the base, and the rest is ignored.
// Examples: "0x2C000" gives 180224, "010" gives 8, "12abc" gives 12, "09" gives 0, "0x" gives 0.
std::uint32_t ParseCInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && IsWhiteSpace(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    int base = 10;
    if (pos < text.size() && text[pos] == '0') {
        base = 8;
        // Hexadecimal only when a hex digit follows "0x"; otherwise the leading 0 is read in
        // octal.
        if (pos + 2 < text.size() && LowerAscii(text[pos + 1]) == 'x' && DigitValue(text[pos + 2]) < 16) {
            base = 16;
            pos += 2;
        }
    }
    std::uint64_t value = 0;
    bool overflow = false;
    for (; pos < text.size() && DigitValue(text[pos]) < base; ++pos) {
        value = value * static_cast<unsigned>(base) + static_cast<unsigned>(DigitValue(text[pos]));
        // Clamping keeps later multiplications from overflowing the 64-bit accumulator.
        if (value > 0xFFFFFFFFull) {
            overflow = true;
            value = 0xFFFFFFFFull;
        }
    }
    // As strtoul: an out-of-range value saturates, a minus sign negates modulo 2^32.
    if (overflow) return 0xFFFFFFFFu;
    const auto result = static_cast<std::uint32_t>(value);
    // Example: "-1" gives 0xFFFFFFFF, which ParseOptions then refuses as outside the flash.
    return negative ? static_cast<std::uint32_t>(0u - result) : result;
}

// A later -o, -d or -e overrides an earlier one. A value after a separate option is the next token
// whatever it looks like: "-o -d" sets the prefix to "-d".
PackSettings ParseOptions(const std::vector<std::string>& arguments) {
    PackSettings settings;
    std::string data_option;  // as given, for the error text
    std::string end_option;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (!LooksLikeOption(argument)) {
            settings.file_arguments.push_back(argument);
            continue;
        }
        // A lone "-" gives letter '\0', which is not a known option, so it is error 2.
        const char letter = argument.size() >= 2 ? argument[1] : '\0';
        const std::string rest = argument.size() > 2 ? argument.substr(2) : std::string();
        const bool known = letter == 'o' || letter == 'd' || letter == 'e';
        // "-dx" is refused. "-d=" gives an empty value, which ParseCInteger reads as 0.
        if (!known || (!rest.empty() && rest[0] != '=')) throw CPackError(kErrUnknownArgument, {argument});
        std::string value;
        if (!rest.empty()) {
            value = rest.substr(1);
        } else {
            if (i + 1 >= arguments.size()) throw CPackError(kErrUnknownArgument, {argument});
            value = arguments[++i];
        }
        if (letter == 'o') settings.output_prefix = value;
        if (letter == 'd') {
            settings.data_address = ParseCInteger(value);
            data_option = "-d " + value;
        }
        if (letter == 'e') {
            settings.end_address = ParseCInteger(value);
            end_option = "-e " + value;
        }
    }
    // The addresses size the image and the linker's ranges: outside the
    // flash, or inverted, they would ask for gigabytes or wrap round.
    if (settings.data_address >= kFlashSize) throw CPackError(kErrUnknownArgument, {data_option});
    if (settings.end_address >= kFlashSize) throw CPackError(kErrUnknownArgument, {end_option});
    // The defaults lie inside the flash and in order, so at least one option text is set whenever
    // this fires. Example: "-e 0x1000" alone, against the default data address, reports "-e
    // 0x1000".
    if (settings.data_address > settings.end_address) {
        const std::string both = data_option.empty() ? end_option
                                 : end_option.empty() ? data_option
                                                      : data_option + " " + end_option;
        throw CPackError(kErrUnknownArgument, {both});
    }
    return settings;
}

// After a mismatch past a "*", the star takes one more name character and matching resumes. '?'
// takes any one character. A '*' in the name meets a '*' in the pattern first as a literal.
bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    // Iterative match with a single backtrack point for the last "*".
    std::size_t n = 0, p = 0;
    std::size_t star = std::string_view::npos, star_name = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || LowerAscii(pattern[p]) == LowerAscii(name[n]))) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            star_name = n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++star_name;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

std::vector<std::string> ExpandFileArguments(const std::vector<std::string>& file_arguments) {
    std::vector<std::string> files;
    // Taken by value, so replacing separators leaves the caller's list untouched.
    for (std::string argument : file_arguments) {
        std::replace(argument.begin(), argument.end(), '\\', '/');
        if (argument.find_first_of("*?") == std::string::npos) {
            files.push_back(argument);  // a missing file is reported when it is used
            continue;
        }
        // Only the part after the last "/" is matched. Example: "out\*.h" gives the folder "out/",
        // the pattern "*.h" and results such as "out/a.h".
        const std::size_t slash = argument.rfind('/');
        const std::string folder_part = slash == std::string::npos ? std::string() : argument.substr(0, slash + 1);
        const std::string pattern = argument.substr(folder_part.size());
        for (std::string& match : ListMatches(folder_part, pattern)) files.push_back(std::move(match));
    }
    // ListMatches never returns an empty list, so this fires only when there were no file
    // arguments at all.
    if (files.empty()) throw CPackError(kErrInputSpecifiedIncorrectly);
    return files;
}

}  // namespace pack
