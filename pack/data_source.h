// The texts built from the input headers: the assembly source that lays out
// the sound-table descriptor and the grammar directory, and the header that
// names the sounds and grammar words.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

// Room in the grammar directory; every per-grammar table is padded to it.
inline constexpr int kMaxGrammars = 28;
// Offset of the grammar directory from the data address (the sound-table area).
inline constexpr std::uint32_t kGrammarDataOffset = 0x30;
// A label holds at most this many characters; a digit (two characters) is
// not started at kMaxLabelLength - 1 or more.
inline constexpr std::size_t kMaxLabelLength = 31;
// The index of the first custom grammar in the module's vocabulary numbers
// minus one: the first grammar's words are "WS4_...".
inline constexpr int kFirstGrammarVocabulary = 3;

enum class GrammarKind { kCommand, kTrigger };

// A name or word as a label: digit d becomes "^" and 'A' + d; cut at
// kMaxLabelLength characters.
std::string EncodeLabel(std::string_view text);
// The label emitted as ".dcb N ,c1,c2,...\n\n".
std::string LabelDirective(std::string_view text);

class CDataSource {
public:
    // `symbol` is the whole "SNDTBL_<name>".
    void AddSoundTable(const std::string& symbol);
    void AddSoundDefine(const std::string& trimmed_line);
    // `symbol` is "gsearch_<grammar>".
    void AddGrammarSearch(const std::string& symbol, const std::string& grammar, GrammarKind kind);
    // `symbol` is "nn_<grammar>"; counts the grammar.
    void AddGrammarNetwork(const std::string& symbol);
    void AddNota(int value);
    // A word define with value `value` > 0 of the current grammar.
    void AddWord(const std::string& word, int value);
    void AddModelInput(const std::string& path);

    bool HasSoundTable() const { return has_sound_table_; }
    int GrammarCount() const { return grammar_count_; }
    bool HasModelInputs() const { return !model_list_.empty(); }

    // The whole assembly source for data address `data_address`.
    // Throws error 12 for more than kMaxGrammars grammars.
    std::string AssemblySource(std::uint32_t data_address) const;
    const std::string& HeaderText() const { return header_; }
    // One "-r \"<path>\"\n" line per model input, in input order.
    const std::string& ModelList() const { return model_list_; }

private:
    std::string sound_table_section_;
    std::string network_table_;
    std::string search_table_;
    std::string nota_table_;
    std::string kind_table_;
    std::string label_pointer_table_;
    std::string label_block_;
    std::string model_list_;
    std::string header_;
    bool has_sound_table_ = false;
    int grammar_count_ = 0;
};

// "%0<width>X" of a value.
std::string UpperHex(std::uint32_t value, int width);

}  // namespace pack
