/*
 * Reads the input list. Model files are only recorded for the linker. Header files are scanned
 * line by line for extern declarations and #define lines, which are passed to CDataSource. A
 * CHeaderLineReader lives for one header and remembers whether that file declared a sound table
 * and which grammar is current, so defines must follow their declaration in the same file. After
 * all inputs are read, the run needs at least one model file, a sound table or a grammar, and no
 * more than kMaxGrammars grammars.
 */
#include "pack/header_input.h"

#include <climits>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "common/platform/paths.h"
#include "pack/pack_error.h"

namespace pack {
namespace {

constexpr std::string_view kExternPrefix = "extern far cdata ";
constexpr std::string_view kSoundTablePrefix = "SNDTBL_";
constexpr std::string_view kSearchPrefix = "gsearch_";
constexpr std::string_view kNetworkPrefix = "nn_";
constexpr std::string_view kSoundDefinePrefix = "#define SND_";
constexpr std::string_view kGrammarDefinePrefix = "#define G_";
constexpr std::string_view kCommandGrammarPrefix = "comm_";
constexpr std::string_view kTriggerGrammarPrefix = "trig_";
constexpr std::string_view kNotaWord = "nota";
constexpr std::string_view kModelExtension = ".mco";
constexpr std::string_view kHeaderExtension = ".h";

// The front and back are trimmed with separate sets, so a declaration can lose a trailing ';'
// while its first character stays. For example, "SNDTBL_x; " trimmed with "" and "; \t" gives
// "SNDTBL_x". Text made only of front-set characters gives an empty view.
std::string_view TrimSet(std::string_view text, std::string_view front_set, std::string_view back_set) {
    const std::size_t first = text.find_first_not_of(front_set);
    if (first == std::string_view::npos) return {};
    text.remove_prefix(first);
    const std::size_t last = text.find_last_not_of(back_set);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

// Only the text is lowered, so the suffix must be given in lowercase, as ".mco" and ".h" are.
bool EndsWithIgnoringCase(std::string_view text, std::string_view suffix) {
    if (text.size() < suffix.size()) return false;
    text.remove_prefix(text.size() - suffix.size());
    for (std::size_t i = 0; i < suffix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != suffix[i]) return false;
    }
    return true;
}

// Decimal as atoi reads it: optional sign, digits up to the first other
// character; out-of-range values are held at the int limits.
int ReadDecimal(std::string_view text) {
    std::size_t pos = text.find_first_not_of(" \t");
    if (pos == std::string_view::npos) return 0;
    bool negative = false;
    if (text[pos] == '+' || text[pos] == '-') negative = text[pos++] == '-';
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // Reading is capped at INT_MAX + 1 so a long run of digits cannot overflow. This cap still
        // lets "-2147483648" negate to INT_MIN; for example "99999999999" ends as INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

bool IsDirectory(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_directory(platform::NativePath(path), ec);
}

// State that lives for one header file.
struct HeaderFileState {
    bool has_sound_table = false;
    std::string grammar;  // empty while none is current
};

class CHeaderLineReader {
public:
    CHeaderLineReader(const std::string& path, CDataSource& source) : path_(path), source_(source) {}

    void ReadLine(std::string_view raw_line) {
        // The trim sets include '\r', so lines of CR LF files compare like others.
        const std::string_view line = TrimSet(raw_line, " \t\r\n\v\f", " \t\r\n\v\f");
        // The prefix match is exact and case-sensitive, with single spaces between the words.
        if (line.substr(0, kExternPrefix.size()) == kExternPrefix)
            ReadDeclaration(TrimSet(line.substr(kExternPrefix.size()), "", "; \t"));
        else if (line.substr(0, kSoundDefinePrefix.size()) == kSoundDefinePrefix)
            ReadSoundDefine(line);
        else if (line.substr(0, kGrammarDefinePrefix.size()) == kGrammarDefinePrefix)
            ReadGrammarDefine(line);
    }

private:
    // One bad line fails the whole run with error 10 naming the header.
    [[noreturn]] void Invalid() const { throw CPackError(kErrInvalidInputData, {path_}); }

    void ReadDeclaration(std::string_view symbol_view) {
        const std::string symbol(symbol_view);
        if (symbol_view.substr(0, kSoundTablePrefix.size()) == kSoundTablePrefix) {
            // The flag is set before the define lines are read, so SND_ defines later in this file
            // are accepted.
            state_.has_sound_table = true;
            source_.AddSoundTable(symbol);
        } else if (symbol_view.substr(0, kSearchPrefix.size()) == kSearchPrefix) {
            const std::string grammar = symbol.substr(kSearchPrefix.size());
            GrammarKind kind;
            // The kind comes from the grammar name's prefix; for example "gsearch_trig_wake" gives
            // grammar "trig_wake" of kind trigger. Any other prefix is invalid.
            if (grammar.compare(0, kCommandGrammarPrefix.size(), kCommandGrammarPrefix) == 0)
                kind = GrammarKind::kCommand;
            else if (grammar.compare(0, kTriggerGrammarPrefix.size(), kTriggerGrammarPrefix) == 0)
                kind = GrammarKind::kTrigger;
            else
                Invalid();
            // Later G_ defines in this file must begin with this name; a second search declaration
            // replaces it.
            state_.grammar = grammar;
            source_.AddGrammarSearch(symbol, grammar, kind);
        } else if (symbol_view.substr(0, kNetworkPrefix.size()) == kNetworkPrefix) {
            // The network symbol is not matched against the current grammar.
            source_.AddGrammarNetwork(symbol);
        }
    }

    void ReadSoundDefine(std::string_view line) {
        // SND_ defines are allowed only after this file's sound-table declaration, and the whole
        // trimmed line is copied into the header.
        if (!state_.has_sound_table) Invalid();
        source_.AddSoundDefine(std::string(line));
    }

    void ReadGrammarDefine(std::string_view line) {
        const std::string& grammar = state_.grammar;
        // The character between grammar and word is not checked. For grammar "comm_x", the line
        // "#define G_comm_x_GO 2" gives word_start 10 + 6 + 1 = 17, rest "GO 2", word "GO" and
        // value 2.
        if (grammar.empty() || line.substr(kGrammarDefinePrefix.size(), grammar.size()) != grammar) Invalid();
        // The grammar name is followed by one separating character before the word.
        const std::size_t word_start = kGrammarDefinePrefix.size() + grammar.size() + 1;
        // A line that ends inside that separator has no word to read.
        if (word_start > line.size()) Invalid();
        const std::string_view rest = line.substr(word_start);
        const std::size_t split = rest.find_first_of(" \t");
        const std::string_view word = rest.substr(0, split);
        const std::string_view number =
            split == std::string_view::npos ? std::string_view() : TrimSet(rest.substr(split + 1), " \t(", " \t)");
        const int value = ReadDecimal(number);
        // The nota entry is kept whatever its value, and the match is case-sensitive. Other words
        // with a value of 0 or below are dropped.
        if (word == kNotaWord)
            source_.AddNota(value);
        else if (value > 0)
            source_.AddWord(std::string(word), value);
    }

    // Held by reference, so the reader must not outlive the caller's path string.
    const std::string& path_;
    CDataSource& source_;
    HeaderFileState state_;
};

void ReadHeaderInput(const std::string& path, CDataSource& source) {
    std::ifstream file;
    // A directory is never opened, so it reports error 9 like any other file that cannot be
    // opened.
    if (!IsDirectory(path)) file.open(platform::NativePath(path), std::ios::binary);
    if (!file.is_open()) throw CPackError(kErrCannotOpenInput, {path});
    ReadHeaderText(file, path, source);
}

}  // namespace

void ReadHeaderText(std::istream& text, const std::string& path, CDataSource& source) {
    CHeaderLineReader reader(path, source);
    std::string line;
    for (bool first = true; std::getline(text, line); first = false) {
        // A UTF-8 byte-order mark would hide the declaration on the first line.
        if (first && line.compare(0, 3, "\xEF\xBB\xBF") == 0) line.erase(0, 3);
        reader.ReadLine(line);
    }
}

void ReadInputs(const std::vector<std::string>& files, CDataSource& source) {
    for (const std::string& path : files) {
        // Both tests go by suffix only and ignore case, so "x.MCO" counts as a model.
        if (EndsWithIgnoringCase(path, kModelExtension))
            source.AddModelInput(path);
        else if (EndsWithIgnoringCase(path, kHeaderExtension))
            ReadHeaderInput(path, source);
        else
            throw CPackError(kErrUnsupportedInputType, {path});
    }
    // These checks run only after every input is read, so the order of files on the command line
    // does not matter.
    if ((!source.HasSoundTable() && source.GrammarCount() == 0) || !source.HasModelInputs())
        throw CPackError(kErrInputsMissing);
    if (source.GrammarCount() > kMaxGrammars)
        throw CPackError(kErrTooManyGrammars, {std::to_string(source.GrammarCount()), std::to_string(kMaxGrammars)});
}

}  // namespace pack
