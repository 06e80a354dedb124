/*
 * Reads and edits INI-style profile files by loading the whole file into a Document of parsed
 * lines, changing those lines, and writing the whole document back. Each line keeps its original
 * text next to its parsed kind, name and value, so untouched lines are written back as they were
 * (apart from line endings) and only rebuilt lines change. Every public call loads the file afresh
 * while holding g_profileMutex, and nothing is cached between calls. Lookups go through
 * ForEachKeyIn and FindKey, and insertions through InsertionPoint. New lines are built by
 * ParseLine, so their parsed fields always match their text.
 */
#include "common/platform/profile_file.h"

#include <cctype>
#include <climits>
#include <mutex>
#include <optional>

#include "common/platform/atomic_file.h"
#include "common/platform/last_error.h"

namespace platform {
namespace {

constexpr const char* kUtf8Bom = "\xEF\xBB\xBF";
constexpr const char* kBlanks = " \t\r";

// One read-modify-write at a time within the process.
std::mutex g_profileMutex;

std::string Trim(const std::string& text) {
    auto first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) return {};
    auto last = text.find_last_not_of(kBlanks);
    return text.substr(first, last - first + 1);
}

std::string TrimRight(const std::string& text) {
    auto last = text.find_last_not_of(kBlanks);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Lengths must match first, then bytes compare after std::tolower, so "Main" matches "MAIN".
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// Cuts text after maxLength characters (UTF-8 code points, never inside one).
std::string CutToLength(const std::string& text, std::size_t maxLength) {
    // A byte starts a character unless it is a continuation byte (10xxxxxx), and the cut falls
    // where character maxLength+1 starts: with maxLength 2, "héllo" starts characters at bytes 0,
    // 1 and 3, so "hé" is returned. maxLength 0 gives an empty string.
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
        if (startsCharacter && characters++ == maxLength) return text.substr(0, i);
    }
    return text;
}

std::string Unquote(const std::string& value) {
    // Only one matching pair is removed: "'a'" gives a, while a value opening with one kind of
    // quote and closing with the other stays as it is.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

enum class LineKind { kOther, kSection, kKey };

// text is what Serialize writes back; kind, name and value are derived from it and must stay in
// step with it.
struct Line {
    std::string text;
    LineKind kind = LineKind::kOther;
    std::string name;   // section or key name
    std::string value;  // key value, trimmed
};

Line ParseLine(const std::string& text) {
    Line line;
    line.text = text;
    std::string trimmed = Trim(text);
    if (trimmed.empty() || trimmed[0] == ';' || trimmed[0] == '#') return line;
    if (trimmed[0] == '[') {
        // The last "]" closes the name, so "[a]b]" names a]b; a header without "]" takes
        // everything after "[".
        auto close = trimmed.rfind(']');
        line.kind = LineKind::kSection;
        line.name = Trim(trimmed.substr(1, close == std::string::npos || close == 0 ? std::string::npos : close - 1));
        return line;
    }
    // Splitting at the first "=" makes "a=b=c" key a with value b=c; a line without "=" stays
    // kOther and is kept unchanged.
    auto equals = trimmed.find('=');
    if (equals == std::string::npos) return line;
    line.kind = LineKind::kKey;
    line.name = Trim(trimmed.substr(0, equals));
    line.value = Trim(trimmed.substr(equals + 1));
    return line;
}

struct Document {
    bool bom = false;
    std::vector<Line> lines;
};

Document ParseDocument(std::string content) {
    Document doc;
    // The mark is remembered so Serialize writes it back, and it is removed first so it cannot
    // become part of the first line's name.
    if (content.rfind(kUtf8Bom, 0) == 0) {
        doc.bom = true;
        content.erase(0, 3);
    }
    std::size_t start = 0;
    // A final newline adds no empty line, because the loop stops at the end of content. Serialize
    // ends every line with "\n", so a file without a final newline gains one.
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        std::string text = content.substr(start, end - start);
        if (!text.empty() && text.back() == '\r') text.pop_back();
        doc.lines.push_back(ParseLine(text));
        start = end + 1;
    }
    return doc;
}

Document LoadDocument(const std::string& path) {
    std::string content;
    // A missing or unreadable file gives an empty document: reads fall back to defaults and a
    // write starts the file afresh.
    if (!ReadWholeFile(path, content)) return {};
    return ParseDocument(std::move(content));
}

std::string Serialize(const Document& doc) {
    std::string out = doc.bom ? kUtf8Bom : "";
    for (const auto& line : doc.lines) {
        out += line.text;
        out += '\n';
    }
    return out;
}

// Calls visit(index) for every key line inside sections named section.
template <typename Visit>
void ForEachKeyIn(const Document& doc, const std::string& section, Visit visit) {
    // Keys before the first header are never visited. Every section with a matching name is
    // visited, so repeated sections act as one. visit returns false to stop early.
    bool inside = false;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.kind == LineKind::kSection) {
            inside = SameName(line.name, section);
        } else if (inside && line.kind == LineKind::kKey) {
            if (!visit(i)) return;
        }
    }
}

std::optional<std::size_t> FindKey(const Document& doc, const std::string& section, const std::string& key) {
    std::optional<std::size_t> found;
    // The first matching key in file order wins; later duplicates are ignored by reads and left
    // untouched by writes.
    ForEachKeyIn(doc, section, [&](std::size_t i) {
        if (!SameName(doc.lines[i].name, key)) return true;
        found = i;
        return false;
    });
    return found;
}

std::optional<std::string> FindValue(const std::string& path, const std::string& section, const std::string& key) {
    std::lock_guard lock(g_profileMutex);
    Document doc = LoadDocument(path);
    auto index = FindKey(doc, section, key);
    if (!index) return std::nullopt;
    return Unquote(doc.lines[*index].value);
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The name must parse back unchanged from "[name]": no "]" (the last one ends the header), no
// surrounding blanks, not empty.
bool IsStorableSection(const std::string& section) {
    return !HasLineBreak(section) && section.find(']') == std::string::npos && Trim(section) == section &&
           !section.empty();
}

// A key with "=" would split there, and one starting with "[", ";" or "#" would read back as a
// header or a comment.
bool IsStorableKey(const std::string& key) {
    std::string trimmed = Trim(key);
    return !HasLineBreak(key) && key.find('=') == std::string::npos && trimmed == key && !key.empty() &&
           key[0] != '[' && key[0] != ';' && key[0] != '#';
}

Line SectionLine(const std::string& section) { return ParseLine("[" + section + "]"); }

// A value with surrounding blanks or quotes keeps them through a round trip
// inside one more pair of quotes.
Line KeyLine(const std::string& key, const std::string& value) {
    // A value of " x" is written as key=" x" and reads back with its blank. A value already
    // wrapped in quotes gets a second pair, of which reading removes only the outer one.
    bool needsQuotes = Trim(value) != value || Unquote(value) != value;
    return ParseLine(key + "=" + (needsQuotes ? "\"" + value + "\"" : value));
}

// Index after the last key line of the first section named section (or
// after its header when it has no key); nothing when the section is absent.
std::optional<std::size_t> InsertionPoint(const Document& doc, const std::string& section) {
    std::optional<std::size_t> point;
    bool inside = false;
    for (std::size_t i = 0; i < doc.lines.size(); ++i) {
        const Line& line = doc.lines[i];
        if (line.kind == LineKind::kSection) {
            if (point) break;  // the first matching section ended
            inside = SameName(line.name, section);
            if (inside) point = i + 1;
        } else if (inside && line.kind == LineKind::kKey) {
            // Point only moves past key lines, so comments after a section's last key stay below
            // the new key.
            point = i + 1;
        }
    }
    return point;
}

bool Store(const std::string& path, const Document& doc) { return WriteFileAtomically(path, Serialize(doc)); }

}  // namespace

std::string GetProfileString(const std::string& path, const std::string& section, const std::string& key,
                             const std::string& defaultValue, std::size_t maxLength) {
    auto value = FindValue(path, section, key);
    // A found value was already trimmed and unquoted by FindValue. Both a found value and the
    // default are cut to maxLength.
    return CutToLength(value ? *value : TrimRight(defaultValue), maxLength);
}

int GetProfileInt(const std::string& path, const std::string& section, const std::string& key, int defaultValue) {
    auto value = FindValue(path, section, key);
    if (!value) return defaultValue;
    const std::string& text = *value;
    std::size_t i = 0;
    bool negative = false;
    // "12abc" reads 12, "-7" reads -7, and "abc" or an empty value reads 0.
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    long long number = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        number = number * 10 + (text[i] - '0');
        // Holding number at INT_MAX+1 keeps it from overflowing and maps anything at or below
        // -2147483648 to INT_MIN. A larger positive value is clamped to INT_MAX below.
        if (number > static_cast<long long>(INT_MAX) + 1) number = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) number = -number;
    if (number > INT_MAX) number = INT_MAX;
    return static_cast<int>(number);
}

std::vector<std::string> GetProfileSectionNames(const std::string& path) {
    std::lock_guard lock(g_profileMutex);
    std::vector<std::string> names;
    for (const auto& line : LoadDocument(path).lines) {
        if (line.kind != LineKind::kSection) continue;
        bool known = false;
        // Duplicates are matched without regard to case, and the first spelling is kept.
        for (const auto& name : names) known = known || SameName(name, line.name);
        if (!known) names.push_back(line.name);
    }
    return names;
}

std::vector<std::string> GetProfileKeyNames(const std::string& path, const std::string& section) {
    std::lock_guard lock(g_profileMutex);
    Document doc = LoadDocument(path);
    std::vector<std::string> names;
    ForEachKeyIn(doc, section, [&](std::size_t i) {
        bool known = false;
        for (const auto& name : names) known = known || SameName(name, doc.lines[i].name);
        if (!known) names.push_back(doc.lines[i].name);
        return true;
    });
    return names;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    // Checks run before loading, so a rejected call never touches the file.
    if (!IsStorableSection(section) || !IsStorableKey(key) || HasLineBreak(value)) {
        SetLastError(kErrorInvalidParameter);
        return false;
    }
    std::lock_guard lock(g_profileMutex);
    Document doc = LoadDocument(path);
    if (auto index = FindKey(doc, section, key)) {
        // The key keeps its stored spelling, but the whole line is rebuilt, so blanks around "="
        // are lost.
        doc.lines[*index] = KeyLine(doc.lines[*index].name, value);
    } else if (auto point = InsertionPoint(doc, section)) {
        doc.lines.insert(doc.lines.begin() + static_cast<std::ptrdiff_t>(*point), KeyLine(key, value));
    } else {
        doc.lines.push_back(SectionLine(section));
        doc.lines.push_back(KeyLine(key, value));
    }
    return Store(path, doc);
}

bool WriteProfileInt(const std::string& path, const std::string& section, const std::string& key, int value) {
    return WriteProfileString(path, section, key, std::to_string(value));
}

bool DeleteProfileKey(const std::string& path, const std::string& section, const std::string& key) {
    std::lock_guard lock(g_profileMutex);
    Document doc = LoadDocument(path);
    auto index = FindKey(doc, section, key);
    // Only the first matching key goes. When there is none, the call succeeds without writing.
    if (!index) return true;
    doc.lines.erase(doc.lines.begin() + static_cast<std::ptrdiff_t>(*index));
    return Store(path, doc);
}

bool DeleteProfileSection(const std::string& path, const std::string& section) {
    std::lock_guard lock(g_profileMutex);
    Document doc = LoadDocument(path);
    std::vector<Line> kept;
    bool inside = false;
    bool removed = false;
    for (auto& line : doc.lines) {
        // Each header both starts and ends a removal: every section with this name goes, together
        // with every line up to the next header, comments included.
        if (line.kind == LineKind::kSection) inside = SameName(line.name, section);
        if (inside) {
            removed = true;
        } else {
            kept.push_back(std::move(line));
        }
    }
    if (!removed) return true;
    doc.lines = std::move(kept);
    return Store(path, doc);
}

}  // namespace platform
