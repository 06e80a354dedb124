/*
 * Collects one text fragment per table of the custom data area as the header reader feeds it
 * declarations, then AssemblySource joins them in a fixed order behind two absolute segment
 * origins. Sound-table symbols fill one section. Each grammar adds one entry to the network,
 * search, nota, kind and label-pointer tables. Words add encoded labels to the label block and
 * defines to the header. Every per-grammar table is padded with erased values up to kMaxGrammars,
 * so each table has the same size whatever the grammar count.
 */
#include "pack/data_source.h"

#include <cstdio>

#include "pack/pack_error.h"

namespace pack {
namespace {

std::string ExternAndPointer(const std::string& symbol) {
    return ".extrn (const) " + symbol + "\n\t.dcd " + symbol + "\n";
}

std::string Repeat(const std::string& line, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Pads to column 32 so the values of the generated defines line up; for example "GO" gets 30
// spaces, and a word of 32 or more characters is left as it is.
std::string PaddedWord(const std::string& word) {
    constexpr std::size_t kWordColumn = 32;
    return word.size() >= kWordColumn ? word : word + std::string(kWordColumn - word.size(), ' ');
}

std::string UpperAscii(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

}  // namespace

std::string UpperHex(std::uint32_t value, int width) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%0*X", width, static_cast<unsigned>(value));
    return buffer;
}

std::string EncodeLabel(std::string_view text) {
    std::string label;
    for (const char c : text) {
        const bool digit = c >= '0' && c <= '9';
        // A digit takes two characters, so it may only start below kMaxLabelLength - 1. With 30
        // characters already written, a "7" ends the label at 30, while a letter would still fit
        // as the 31st character.
        if (label.size() >= (digit ? kMaxLabelLength - 1 : kMaxLabelLength)) break;
        if (digit) {
            label += '^';
            label += static_cast<char>('A' + (c - '0'));
        } else {
            label += c;
        }
    }
    return label;
}

std::string LabelDirective(std::string_view text) {
    const std::string label = EncodeLabel(text);
    // The length comes first, then each character as its decimal byte value; for example "UP"
    // gives ".dcb 2 ,85,80" followed by a blank line.
    std::string line = ".dcb " + std::to_string(label.size()) + " ,";
    for (std::size_t i = 0; i < label.size(); ++i) {
        if (i > 0) line += ',';
        // Each byte of the header text is one character of the label.
        line += std::to_string(static_cast<unsigned char>(label[i]));
    }
    return line + "\n\n";
}

void CDataSource::AddSoundTable(const std::string& symbol) {
    static const std::string kPrefix = "SNDTBL_";
    // The header reader only passes symbols that start with SNDTBL_, so the label holds just the
    // name after that prefix.
    const std::string name = symbol.substr(kPrefix.size());
    sound_table_section_ += ExternAndPointer(symbol) + "\n" + LabelDirective(name);
    header_ += "\n// SoundTable: " + symbol + "\n";
    has_sound_table_ = true;
}

void CDataSource::AddSoundDefine(const std::string& trimmed_line) { header_ += trimmed_line + "\n"; }

void CDataSource::AddGrammarSearch(const std::string& symbol, const std::string& grammar, GrammarKind kind) {
    // The kind byte is 0 for a command grammar and 010h for a trigger grammar.
    kind_table_ += kind == GrammarKind::kCommand ? "\t.dcb 0\n" : "\t.dcb 010h\n";
    search_table_ += ExternAndPointer(symbol);
    label_pointer_table_ += "\t.dcd labels_" + grammar + "\n";
    label_block_ += "\nlabels_" + grammar + ":\n";
    header_ += "\n// Grammar: " + grammar + "\n";
}

void CDataSource::AddGrammarNetwork(const std::string& symbol) {
    network_table_ += ExternAndPointer(symbol);
    // Only network declarations raise the count. That count sizes the padding and numbers the word
    // defines.
    ++grammar_count_;
}

void CDataSource::AddNota(int value) { nota_table_ += "\t.dcb " + UpperHex(static_cast<std::uint32_t>(value), 3) + "h\n"; }

void CDataSource::AddWord(const std::string& word, int value) {
    const std::string upper = UpperAscii(word);
    // The define number is the grammar count at the time of the word plus 3, and the value is
    // stored one lower. After one network, word "go" with value 2 becomes "#define WS4_GO" padded,
    // then " 1".
    header_ += "#define WS" + std::to_string(grammar_count_ + kFirstGrammarVocabulary) + "_" + PaddedWord(upper) + " " +
               std::to_string(value - 1) + "\n";
    label_block_ += LabelDirective(upper);
}

void CDataSource::AddModelInput(const std::string& path) { model_list_ += "-r \"" + path + "\"\n"; }

std::string CDataSource::AssemblySource(std::uint32_t data_address) const {
    // Addresses are six hex digits with an h suffix; for example data address 0x10000 gives ".org
    // 010000h".
    std::string source = ".aseg SNDTABLE_DATA, const\n.org " + UpperHex(data_address, 6) + "h\n\n";
    source += has_sound_table_ ? sound_table_section_ : "\t.dcd 0FFFFFFFFh, 0\n\n";
    if (grammar_count_ > kMaxGrammars)
        throw CPackError(kErrTooManyGrammars, {std::to_string(grammar_count_), std::to_string(kMaxGrammars)});
    source += ".aseg GRAMMAR_DATA, const\n.org " + UpperHex(data_address + kGrammarDataOffset, 6) + "h\n\n";
    if (grammar_count_ == 0) {
        source += "\t.dcw 0FFFFh, 0\n\n";
    } else {
        // For example, 3 grammars give ".dcw 00003h", and each padded table then gets 25 filler
        // entries.
        source += "\t.dcw " + UpperHex(static_cast<std::uint32_t>(grammar_count_), 5) + "h\n\n";
        const int padding = kMaxGrammars - grammar_count_;
        const std::string pointer_padding = Repeat("\t.dcd 0FFFFFFFFh\n", padding);
        const std::string byte_padding = Repeat("\t.dcb 0FFh\n", padding);
        source += network_table_ + pointer_padding + "\n";
        source += search_table_ + pointer_padding + "\n";
        source += nota_table_ + byte_padding + "\n";
        source += kind_table_ + byte_padding + "\n";
        source += label_pointer_table_ + pointer_padding + "\n";
        // The label block is not padded. It holds labels of varying length, which are reached
        // through the label-pointer table.
        source += label_block_ + "\n";
    }
    return source + ".end\n";
}

}  // namespace pack
