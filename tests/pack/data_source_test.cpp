/*
 * Tests how CDataSource turns parsed header declarations into assembly source, generated header
 * text and a model list. Each case feeds header text through ReadHeaderText by way of SourceOf,
 * then checks AssemblySource at a base address: the sound table is placed at that address and the
 * grammar data 0x30 bytes above it. Grammar cases built by Grammars check the limit of 28 entries.
 * Each directory table is padded with filler lines up to 28 entries, and a 29th grammar throws
 * kErrTooManyGrammars. Label encoding is checked separately through EncodeLabel and
 * LabelDirective.
 */
#include "pack/data_source.h"

#include <gtest/gtest.h>

#include <sstream>

#include "pack/header_input.h"
#include "pack/pack_error.h"

namespace pack {
namespace {

// A count of zero or less gives an empty string.
std::string Repeat(const std::string& text, int times) {
    std::string result;
    for (int i = 0; i < times; ++i) result += text;
    return result;
}

// The path is the name ReadHeaderText puts into its errors. Returning by value gives each test its
// own source.
CDataSource SourceOf(const std::string& header, const std::string& path = "demo.h") {
    CDataSource source;
    std::istringstream text(header);
    ReadHeaderText(text, path, source);
    return source;
}

// One sound table and one trig grammar with two word defines, of which only ROBOT2 reaches the
// header text.
TEST(PackDataSourceTest, WorkedExampleCharacterForCharacter) {
    CDataSource source = SourceOf(
        "extern far cdata SNDTBL_demo;\n"
        "#define SND_Hello 0\n"
        "extern far cdata nn_trig_go;\n"
        "extern far cdata gsearch_trig_go;\n"
        "#define G_trig_go_nota (1)\n"
        "#define G_trig_go_robot2 (2)\n");
    source.AddModelInput("demo.mco");

    // With one grammar, each directory table holds one real entry and 27 filler lines, 28 in all.
    const std::string pointer_padding = Repeat("\t.dcd 0FFFFFFFFh\n", 27);
    const std::string byte_padding = Repeat("\t.dcb 0FFh\n", 27);
    const std::string expected =
        ".aseg SNDTABLE_DATA, const\n.org 030000h\n\n"
        ".extrn (const) SNDTBL_demo\n\t.dcd SNDTBL_demo\n\n"
        ".dcb 4 ,100,101,109,111\n\n"
        ".aseg GRAMMAR_DATA, const\n.org 030030h\n\n"
        "\t.dcw 00001h\n\n"
        ".extrn (const) nn_trig_go\n\t.dcd nn_trig_go\n" + pointer_padding + "\n" +
        ".extrn (const) gsearch_trig_go\n\t.dcd gsearch_trig_go\n" + pointer_padding + "\n" +
        "\t.dcb 001h\n" + byte_padding + "\n" +
        "\t.dcb 010h\n" + byte_padding + "\n" +
        "\t.dcd labels_trig_go\n" + pointer_padding + "\n" +
        // ROBOT2 follows the digit rule: 2 is "^C" (a label "^B" would read back as ROBOT1).
        "\nlabels_trig_go:\n.dcb 7 ,82,79,66,79,84,94,67\n\n\n"
        ".end\n";
    // Base 0x30000 yields .org 030000h for the sound table and .org 030030h for the grammar data.
    EXPECT_EQ(source.AssemblySource(0x30000), expected);
    // A word's define value is one less than in the input, so (2) becomes 1. The name is padded
    // with spaces to a fixed column. The nota define produces no line here.
    EXPECT_EQ(source.HeaderText(),
              "\n// SoundTable: SNDTBL_demo\n#define SND_Hello 0\n\n// Grammar: trig_go\n#define WS4_ROBOT2" +
                  std::string(26, ' ') + " 1\n");
    // Each model path added becomes one -r line with the path in quotes.
    EXPECT_EQ(source.ModelList(), "-r \"demo.mco\"\n");
}

// The cases show that digit d becomes '^' followed by the (d+1)th letter, so 0 becomes ^A and 9
// becomes ^J. Labels are cut at 31 characters, and a digit whose two characters would not both fit
// is dropped whole.
TEST(PackLabelTest, DigitsBecomeCaretLettersAndLongLabelsAreCut) {
    const std::string thirty(30, 'X');
    const std::string twenty_nine(29, 'X');
    const struct {
        std::string text;
        std::string label;
    } cases[] = {
        {"A1B2", "A^BB^C"},
        {"0789", "^A^H^I^J"},
        {"HELLO", "HELLO"},
        {std::string(40, 'W'), std::string(31, 'W')},
        {thirty + "5", thirty},                    // the "^" of a digit would be the 31st character
        {thirty + "AB", thirty + "A"},            // any other character still fits as the 31st
        {twenty_nine + "5Z", twenty_nine + "^F"},  // a digit started at 29 fills 30 and 31
        {"", ""},
    };
    // Streaming c.text names the case that failed.
    for (const auto& c : cases) EXPECT_EQ(EncodeLabel(c.text), c.label) << c.text;
    // The count 4 is the length of the encoded label "HI^C". An empty label still gets its count
    // and comma.
    EXPECT_EQ(LabelDirective("HI2"), ".dcb 4 ,72,73,94,67\n\n");
    EXPECT_EQ(LabelDirective(""), ".dcb 0 ,\n\n");
}

// Each grammar gets an nn_ line, a gsearch_ line and a nota define of 3. The names comm_g0,
// comm_g1 and so on stay distinct.
std::string Grammars(int count) {
    std::string header;
    for (int i = 0; i < count; ++i) {
        const std::string name = "comm_g" + std::to_string(i);
        header += "extern far cdata nn_" + name + ";\nextern far cdata gsearch_" + name + ";\n#define G_" + name +
                  "_nota (3)\n";
    }
    return header;
}

// At exactly 28 grammars the count word is 0001Ch (28), and no table needs filler lines.
TEST(PackDataSourceTest, TwentyEightGrammarsFillTheDirectoryWithoutPadding) {
    const CDataSource source = SourceOf(Grammars(28));
    const std::string text = source.AssemblySource(0x30000);
    EXPECT_NE(text.find("\t.dcw 0001Ch\n\n"), std::string::npos);
    EXPECT_EQ(text.find("\t.dcd 0FFFFFFFFh\n"), std::string::npos);
    EXPECT_EQ(text.find("\t.dcb 0FFh\n"), std::string::npos);
}

// With 27 grammars each table lacks one entry. Following the layout of the worked example, that
// gives three pointer tables and two byte tables, hence 3 and 2 filler lines.
TEST(PackDataSourceTest, TwentySevenGrammarsGetOnePaddingLinePerTable) {
    const std::string text = SourceOf(Grammars(27)).AssemblySource(0x30000);
    auto count = [&](const std::string& needle) {
        int n = 0;
        for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\t.dcd 0FFFFFFFFh\n"), 3);
    EXPECT_EQ(count("\t.dcb 0FFh\n"), 2);
}

// The limit is checked when the assembly is produced, and the message reports both the count and
// the limit.
TEST(PackDataSourceTest, TwentyNineGrammarsAreErrorTwelve) {
    const CDataSource source = SourceOf(Grammars(29));
    try {
        source.AssemblySource(0x30000);
        FAIL() << "no error";
    } catch (const CPackError& error) {
        EXPECT_EQ(error.code(), kErrTooManyGrammars);
        EXPECT_STREQ(error.what(), "Error: too many grammars (29 > 28)\n");
    }
}

// An empty grammar section becomes ".dcw 0FFFFh, 0". The sound table's label has count 3, the
// length of the name after SNDTBL_. The grammar data still sits 0x30 above the base, at 02C030h.
TEST(PackDataSourceTest, EmptySectionsHaveTheirOwnForms) {
    const std::string no_grammar = SourceOf("extern far cdata SNDTBL_Snd;\n").AssemblySource(0x2C000);
    EXPECT_EQ(no_grammar,
              ".aseg SNDTABLE_DATA, const\n.org 02C000h\n\n"
              ".extrn (const) SNDTBL_Snd\n\t.dcd SNDTBL_Snd\n\n.dcb 3 ,83,110,100\n\n"
              ".aseg GRAMMAR_DATA, const\n.org 02C030h\n\n\t.dcw 0FFFFh, 0\n\n.end\n");

    // An empty sound table becomes ".dcd 0FFFFFFFFh, 0" at the base address.
    const std::string no_sound = SourceOf("extern far cdata nn_comm_a;\n").AssemblySource(0x30000);
    const std::string expected_start = ".aseg SNDTABLE_DATA, const\n.org 030000h\n\n\t.dcd 0FFFFFFFFh, 0\n\n.aseg GRAMMAR_DATA";
    EXPECT_EQ(no_sound.substr(0, expected_start.size()), expected_start);
}

// Grammar and word state persists in one CDataSource across several ReadHeaderText calls.
TEST(PackDataSourceTest, WordsAreUpperCasedAndNumberedAcrossFiles) {
    CDataSource source;
    std::istringstream first("extern far cdata nn_comm_a;\nextern far cdata gsearch_comm_a;\n#define G_comm_a_hello (1)\n");
    ReadHeaderText(first, "first.h", source);
    std::istringstream second(
        "extern far cdata gsearch_comm_b;\n#define G_comm_b_early (1)\nextern far cdata nn_comm_b;\n"
        "#define G_comm_b_Late_Word\t( 12 )\n#define G_comm_b_zero (0)\n#define G_comm_b_neg (-3)\n"
        "#define G_comm_b_nota (254)\n#define G_comm_b_nota2 (2)\n");
    ReadHeaderText(second, "second.h", source);
    // The word defined before nn_comm_b keeps WS4, while words after it get WS5. Values of 0 or
    // below and the exact name nota give no define, but nota2 does. Spaces inside the parentheses
    // are accepted.
    EXPECT_EQ(source.HeaderText(),
              "\n// Grammar: comm_a\n"
              "#define WS4_HELLO                            0\n"
              "\n// Grammar: comm_b\n"
              "#define WS4_EARLY                            0\n"  // its network comes later in the file
              "#define WS5_LATE_WORD                        11\n"
              "#define WS5_NOTA2                            1\n");
    const std::string text = source.AssemblySource(0x30000);
    // The nota value 254 appears as 0FEh, followed by filler.
    EXPECT_NE(text.find("\n\t.dcb 0FEh\n\t.dcb 0FFh\n"), std::string::npos);  // one nota entry, then padding
    EXPECT_NE(text.find("\n\t.dcb 0\n\t.dcb 0\n\t.dcb 0FFh\n"), std::string::npos);
    EXPECT_NE(text.find("\nlabels_comm_a:\n.dcb 5 ,72,69,76,76,79\n\n\nlabels_comm_b:\n.dcb 5 ,69,65,82,76,89\n\n"),
              std::string::npos);
}

}  // namespace
}  // namespace pack
