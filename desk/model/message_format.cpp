/*
 * Expands message-format insertions in a template body in one left-to-right pass. Each "%N!spec!"
 * becomes a printf format that BuildFormat assembles from checked pieces, and snprintf then
 * formats the one matching value. FormatInsertion picks the value and the argument type from the
 * insertion number and conversion. Any insertion it cannot format is copied back verbatim. Escape
 * pairs such as %n and %b are translated in the same pass, and %0 ends the output early.
 */
#include "desk/model/message_format.h"

#include <cctype>
#include <cstdio>
#include <vector>

namespace model {

namespace {

constexpr int kInsertionCount = 5;
// Insertion 4 is the label, formatted only as a string; the others are numbers.
constexpr int kLabelInsertion = 4;
// Two digits at most, as in the notation's own rules ("%12" is insertion 12).
constexpr int kMaxInsertionDigits = 2;
constexpr std::size_t kMaxSpecLength = 24;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads up to three digits; false when more follow or the value is too large.
bool ReadBoundedNumber(std::string_view spec, std::size_t& at) {
    int value = 0;
    std::size_t digits = 0;
    while (at < spec.size() && IsDigit(spec[at])) {
        value = value * 10 + (spec[at] - '0');
        ++at;
        // A fourth digit fails at once, so value stays below 1000 before the cap is tested; no
        // digits passes with value 0 and means no width.
        if (++digits > 3) return false;
    }
    return value <= kMaxInsertionWidth;
}

// Builds a printf format for one insertion from its "!spec!", or nothing when
// the conversion does not suit the value.
bool BuildFormat(std::string_view spec, bool isLabel, std::string& format, char& conversion) {
    std::size_t at = 0;
    std::string flags;
    while (at < spec.size() && std::string_view("-+ #0").find(spec[at]) != std::string_view::npos) flags += spec[at++];
    const std::size_t widthStart = at;
    if (!ReadBoundedNumber(spec, at)) return false;
    std::string width(spec.substr(widthStart, at - widthStart));
    std::string precision;
    if (at < spec.size() && spec[at] == '.') {
        const std::size_t start = at++;
        if (!ReadBoundedNumber(spec, at)) return false;
        precision = std::string(spec.substr(start, at - start));
    }
    // Longer prefixes come first so "hh" is not read as "h" with an "h" left over; the size is
    // skipped and never copied into the format.
    for (std::string_view size : {"I64", "I32", "hh", "ll", "h", "l", "w"}) {
        if (spec.substr(at).starts_with(size)) {
            at += size.size();
            break;
        }
    }
    // Exactly one character must remain, the conversion; anything after it rejects the spec.
    if (at + 1 != spec.size()) return false;
    conversion = spec[at];
    std::string_view allowedFlags;
    switch (conversion) {
        case 'd': case 'i': allowedFlags = "-+ 0"; break;
        case 'u': allowedFlags = "-0"; break;
        case 'x': case 'X': case 'o': allowedFlags = "-#0"; break;
        case 'c': allowedFlags = "-"; break;
        case 's': case 'S': allowedFlags = "-"; break;
        default: return false;
    }
    const bool labelConversion = conversion == 's' || conversion == 'S';
    // Numbers cannot take s or S and the label cannot take a numeric conversion, so the argument
    // passed always fits the conversion.
    if (labelConversion != isLabel) return false;
    for (char f : flags)
        if (allowedFlags.find(f) == std::string_view::npos) return false;
    if (conversion == 'c' && !precision.empty()) return false;
    // The label is passed as a narrow C string, so 'S' is formatted as 's'.
    if (conversion == 'S') conversion = 's';
    // Example: "-20s" gives flags "-", width "20" and conversion 's', hence "%-20s".
    format = "%" + flags + width + precision + conversion;
    return true;
}

int NumberOf(int insertion, const TemplateInsertions& v) {
    switch (insertion) {
        case 1: return v.language;
        case 2: return v.group;
        case 3: return v.count;
        default: return v.command;
    }
}

template <class T>
std::string Printf(const std::string& format, T value) {
    // The first call only measures; 0 or an error gives an empty string, as for an empty label
    // under "%s".
    int size = std::snprintf(nullptr, 0, format.c_str(), value);
    if (size <= 0) return {};
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

// The insertion's text, or nothing when it cannot be formatted.
bool FormatInsertion(int insertion, std::string_view spec, const TemplateInsertions& v, std::string& out) {
    const bool isLabel = insertion == kLabelInsertion;
    std::string format;
    char conversion = 0;
    if (spec.empty()) spec = isLabel ? "s" : "d";
    if (!BuildFormat(spec, isLabel, format, conversion)) return false;
    if (isLabel) {
        out += Printf(format, v.label.c_str());
        return true;
    }
    const int number = NumberOf(insertion, v);
    if (conversion == 'c') {
        // A character only for values that are one; "%c" of 0 would cut the line.
        if (number <= 0 || number > 0xFF) return false;
        out += Printf(format, number);
    } else if (conversion == 'd' || conversion == 'i') {
        out += Printf(format, number);
    } else {
        // u, x, X and o take the value as unsigned, so a group of -1 prints its unsigned
        // wrap-around rather than a sign.
        out += Printf(format, static_cast<unsigned>(number));
    }
    return true;
}

}  // namespace

std::string ExpandInsertions(std::string_view body, const TemplateInsertions& values) {
    std::string out;
    std::size_t i = 0;
    while (i < body.size()) {
        const char c = body[i];
        // A '%' as the last character has nothing to pair with and is copied as text.
        if (c != '%' || i + 1 >= body.size()) {
            out += c;
            ++i;
            continue;
        }
        const char next = body[i + 1];
        if (next >= '1' && next <= '9') {
            std::size_t at = i + 1;
            // At most two digits are read: "%12" is insertion 12, out of range and copied, while
            // "%123" copies "%12" and leaves "3" as text.
            int insertion = 0;
            for (int d = 0; d < kMaxInsertionDigits && at < body.size() && IsDigit(body[at]); ++d)
                insertion = insertion * 10 + (body[at++] - '0');
            std::string_view spec;
            std::size_t end = at;
            if (at < body.size() && body[at] == '!') {
                std::size_t close = body.find('!', at + 1);
                if (close != std::string_view::npos && close - at - 1 <= kMaxSpecLength) {
                    spec = body.substr(at + 1, close - at - 1);
                    end = close + 1;
                }
                // An unclosed "!" is not a spec: the insertion stands alone
                // and the "!" is ordinary text.
            }
            // "%1!!" has an empty spec with specGiven true and is written back literally rather
            // than defaulting.
            const bool specGiven = end != at;
            if (insertion < 1 || insertion > kInsertionCount || (specGiven && spec.empty()) ||
                !FormatInsertion(insertion, spec, values, out)) {
                // FormatInsertion appends nothing when it fails, so the insertion text from '%'
                // through any closing '!' is copied instead.
                out.append(body.substr(i, end - i));
            }
            i = end;
            continue;
        }
        switch (next) {
            // Returning here drops the rest of the body, including any line end after it.
            case '0': return out;
            case '%': out += '%'; break;
            case '.': out += '.'; break;
            case '!': out += '!'; break;
            case 'b': out += ' '; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'n': out += "\r\n"; break;
            default: out += '%'; out += next; break;
        }
        i += 2;
    }
    return out;
}

}  // namespace model
