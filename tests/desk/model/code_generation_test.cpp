// The code template language, its insertions and directive patterns, the
// template choice, and a generation's files.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/platform/atomic_file.h"
#include "desk/model/code_generator.h"
#include "desk/model/code_template.h"
#include "desk/model/content_store.h"
#include "desk/model/directive_pattern.h"
#include "desk/model/message_format.h"
#include "desk/model/template_choice.h"
#include "tests/support/temp_folder.h"

using namespace model;

namespace {

// A scan format: a directive line starts with the literal //@, and its next two characters are
// taken as the letter and the operator.
constexpr const char* kPattern = "//@%c%c";

// Commands only in groups 1 and 3; group 3 has an empty and an encoded label.
CodeContent SampleContent() {
    // Every other group stays empty, so group loops visit only 1 and 3; the expectations show
    // CMD^B written as CMD1 and the empty label at index 1 as UNNAMED_COMMAND_1.
    CodeContent content;
    content.groups[1] = {"LIGHTS_ON", "LIGHTS_OFF"};
    content.groups[3] = {"CMD^B", "", "GO"};
    return content;
}

// EXPECT rather than ASSERT, so a failed run is reported with its error text and the test still
// compares whatever output came back; language 0 is what %1 shows.
std::string RunText(const std::string& text, const CodeContent& content = SampleContent(), int language = 0) {
    auto pattern = CDirectivePattern::Parse(kPattern);
    EXPECT_TRUE(pattern.has_value());
    TemplateRun run = RunCodeTemplate(text, *pattern, content, language);
    EXPECT_TRUE(run.ok) << run.error;
    return run.output;
}

std::string ReadFile(const std::string& path) {
    // Binary mode keeps the bytes as written, so a stray CR would show in the comparison.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// what names the row in a failure message; text is the template and expected the whole output of
// one run.
struct TemplateCase {
    const char* what;
    std::string text;
    std::string expected;
};

// Directive operators as the rows use them: > marks a loop's start, + steps to the next group or
// command that has content and writes its line, ^ ends the loop body and writes its line, and a
// space writes for the entry already active. In the line text %1 is the language, %2 the group, %3
// its command count, %4 the label, %5 the index, and %0 ends the output line there with no line
// break.
class CodeTemplateTable : public ::testing::TestWithParam<TemplateCase> {};

// Each row runs with SampleContent and language 0. In the format row %2!03d! pads group 1 to 001,
// %3!x! prints count 2 in hex, %4!-5s! pads the empty label to five blanks, %5!+d! shows index -1,
// and %1!c! is copied because c is refused. A reference that cannot be expanded, like %6, a number
// with s or a label with d, is copied as written; with an unclosed ! only the plain %2 is
// expanded.
TEST_P(CodeTemplateTable, WritesWhatTheDirectivesSay) {
    EXPECT_EQ(RunText(GetParam().text), GetParam().expected) << GetParam().what;
}

// Longer than one read piece, so a plain line must be joined back together.
const std::string kLong(300, 'x');
// The 10-character head plus 245 y's put the second %2!d! beyond the first piece, so only the
// first is expanded (to -1, with no group active) and the second is copied.
const std::string kLongDirective = "//@L %2!d!" + std::string(245, 'y') + "%2!d!\n";

// In the first row each visited group writes its + line, its commands and its ^ line, so 2 and 3
// commands give five command lines inside the two group frames. A + with no > before it still
// moves to the first group with commands, which is why the L row sees group 1 after it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CodeTemplateTable,
    ::testing::Values(
        TemplateCase{"nested loops: each group with commands once, each command once",
                     "top\n//@G>%0\n//@G+group %2!d! has %3!d!\n//@C>%0\n//@C+  %5!d! %4\n//@C^%0\n//@G^end %2\n"
                     "bottom\n",
                     "top\ngroup 1 has 2\n  0 LIGHTS_ON\n  1 LIGHTS_OFF\nend 1\n"
                     "group 3 has 3\n  0 CMD1\n  1 UNNAMED_COMMAND_1\n  2 GO\nend 3\nbottom\n"},
        TemplateCase{"lines inside the loops with other operators follow the active entry",
                     "//@G>%0\n//@G+[%0\n//@G %2\n//@C>%0\n//@C+%0\n//@C %4,%0\n//@C^%0\n//@G^]\n",
                     "[1\nLIGHTS_ON,LIGHTS_OFF,]\n[3\nCMD1,UNNAMED_COMMAND_1,GO,]\n"},
        TemplateCase{"C outside any group is not written, nor G lines without a group",
                     "a\n//@C+cmd\n//@C>start\n//@C x\n//@G x\n//@G^back\nb\n", "a\nb\n"},
        TemplateCase{"L lines are always written, and expanded",
                     "//@L language %1, group %2, command %5\n//@G+\n//@L in %2!d!\n",
                     "language 0, group -1, command -1\n\nin 1\n"},
        TemplateCase{"other letters and non-directives are written unchanged",
                     "//@X+ %2\n// @G+ %2\n//@\n", "//@X+ %2\n// @G+ %2\n//@\n"},
        TemplateCase{"a 300-character line is read in pieces and comes through whole", kLong + "\n" + "//@L z\n",
                     kLong + "\nz\n"},
        TemplateCase{"only the first piece of a long directive is a directive",
                     kLongDirective, "-1" + std::string(245, 'y') + "%2!d!\n"},
        TemplateCase{"format specifiers", "//@G+%2!03d! %3!x! %4!-5s!| %5!+d! %1!c!\n",
                     "001 2      | -1 %1!c!\n"},
        TemplateCase{"escapes, CR LF to LF, and %0", "//@L x%ny%%z%tq%0 never\n", "x\ny%z\tq"},
        TemplateCase{"CR LF line ends of the template read as LF", "a\r\n//@L b\r\n", "a\nb\n"},
        TemplateCase{"mistakes are written literally", "//@G+%6 %2!s! %4!d! %2!! %2!999d! %q %2!d\n",
                     "%6 %2!s! %4!d! %2!! %2!999d! %q 1!d\n"}));

TEST(CodeTemplate, GroupLoopWithoutGroupsWritesOnlyItsFrame) {
    // An empty CodeContent has no group to enter, so both loop bodies are skipped and only the
    // braces around them are written.
    EXPECT_EQ(RunText("{\n//@G>%0\n//@G+%2\n//@C>%0\n//@C+%4\n//@C^%0\n//@G^%0\n}\n", CodeContent{}), "{\n}\n");
}

TEST(CodeTemplate, LoopsThatNeverEndAreStopped) {
    auto pattern = CDirectivePattern::Parse(kPattern);
    ASSERT_TRUE(pattern);
    // The "^" of the command loop jumps back over "G>", which starts the
    // groups again every time.
    TemplateRun run = RunCodeTemplate("//@G+\n//@C>\n//@G>\n//@G+\n//@C+\n//@C^\n//@G^\n", *pattern,
                                      SampleContent(), 0);
    EXPECT_FALSE(run.ok);
    EXPECT_FALSE(run.error.empty());

    // The same loop in a long template whose lines write nothing, so no
    // output cap ends it: the loop itself is recognised.
    std::string silent = "//@G+%0\n//@C>%0\n//@G>%0\n//@G+%0\n//@C+%0\n";
    for (int i = 0; i < 20000; ++i) silent += "//@L %0\n";
    silent += "//@C^%0\n//@G^%0\n";
    run = RunCodeTemplate(silent, *pattern, SampleContent(), 0);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.error, "the template's loops do not end");
}

TEST(DirectivePattern, MatchesAsAScanFormatAndRefusesOtherConversions) {
    // A blank in the pattern matches any run of white space, none included, as in scanf.
    auto pattern = CDirectivePattern::Parse("' @%c%c");
    ASSERT_TRUE(pattern);
    auto m = pattern->Match("'   @G+ body");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->letter, 'G');
    EXPECT_EQ(m->op, '+');
    EXPECT_EQ(m->length, 7u);  // white space in the pattern took all three blanks
    EXPECT_TRUE(pattern->Match("'@Lx"));
    EXPECT_FALSE(pattern->Match("'@G"));  // one character only
    EXPECT_FALSE(pattern->Match("// @G+"));
    // %% stands for a literal percent, and a width of 1 on %c is accepted.
    auto percent = CDirectivePattern::Parse("%%%1c%c");
    ASSERT_TRUE(percent);
    EXPECT_TRUE(percent->Match("%L "));
    // Refused: no pattern, one or three conversions, conversions other than %c, a suppressed %c,
    // text between or after the two %c, and a lone %; each refusal also fills the error text.
    for (const char* bad : {"", "//@%c", "//@%c%c%c", "%d%c%c", "%s%c%c", "%*c%c%c", "//@%c-%c", "%[a]%c%c",
                            "%c%c//", "%"}) {
        std::string error;
        EXPECT_FALSE(CDirectivePattern::Parse(bad, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(TemplateChoice, SpecificationsFiltersAndNames) {
    // Four fields split at the first three bars; the fourth, the directive pattern, keeps its own
    // bars.
    auto spec = ParseTemplateSpec("a.tpl|ino|Sketch (*.ino)^*.ino^|// a|b %c%c");
    ASSERT_TRUE(spec);
    EXPECT_EQ(*spec, (TemplateSpec{"a.tpl", "ino", "Sketch (*.ino)^*.ino^", "// a|b %c%c"}));
    // Three fields and an empty template name are both refused.
    EXPECT_FALSE(ParseTemplateSpec("a.tpl|ino|f^*^"));
    EXPECT_FALSE(ParseTemplateSpec("|ino|f^*^|//@%c%c"));

    // The filter field holds description^pattern^ pairs, one entry per pair; an empty field gets
    // an entry built from the template name and extension, and All Files is added last.
    TemplateFilter filter = MakeTemplateFilter({{"a.tpl", "ino", "A (*.ino)^*.ino^B (*.pde)^*.pde^", "p"},
                                                {"b.tpl", "bs2", "", "p"},
                                                {"c.tpl", "x", "C^*.x^", "p"}});
    ASSERT_EQ(filter.entries.size(), 5u);
    // owners maps each entry to the spec it came from; a.tpl's two pairs give 0, 0, and All Files
    // belongs to none, -1.
    EXPECT_EQ(filter.owners, (std::vector<int>{0, 0, 1, 2, -1}));
    EXPECT_EQ(filter.entries[2], (FilterEntry{"b.tpl (*.bs2)", "*.bs2"}));
    EXPECT_EQ(filter.entries[4], (FilterEntry{"All Files (*.*)", "*.*"}));

    // The proposal is the word before GUI plus the extension; a title without GUI, or with nothing
    // before it, proposes no name.
    EXPECT_EQ(ProposedOutputName("Orvani GUI - v%1", "ino"), "Orvani.ino");
    EXPECT_EQ(ProposedOutputName("Orvani Desk - v%1", "ino"), "");
    EXPECT_EQ(ProposedOutputName("GUI", "ino"), "");

    CTempFolder folder;
    const std::string config = folder.File("Config.ini");
    // Only sections whose Template value parses are candidates: Broken has two fields and Other
    // has no Template key.
    std::ofstream(config) << "[Arduino]\nTemplate=x/OrvaniArduino.ino.tpl|ino|A^*.ino^|//@%c%c\n"
                             "[Broken]\nTemplate=only|two\n[Other]\nBridge=b\n"
                             "[Stamp]\nTemplate=s.tpl|bs2|S^*.bs2^|'@%c%c\n";
    auto candidates = TemplateCandidates(config);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0].section, "Arduino");
    EXPECT_EQ(candidates[1].section, "Stamp");
    // Matching goes by file name alone, since the folders x/ and /somewhere/ differ.
    auto found = FindTemplateCandidate(candidates, "/somewhere/OrvaniArduino.ino.tpl");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->section, "Arduino");
    EXPECT_FALSE(FindTemplateCandidate(candidates, "nothing.tpl"));
    std::ofstream(config, std::ios::trunc) << "[Arduino]\nBridge=x\n";
    EXPECT_TRUE(TemplateCandidates(config).empty());  // the front ends say: no template is available
}

class CodeGeneratorFiles : public ::testing::Test {
protected:
    void SetUp() override {
        output_ = folder_.File("out.ino");
        // The output starts with known content so the failure tests can show it was not replaced.
        std::ofstream(output_) << "the user's old file\n";
    }
    void WriteTemplate(const std::string& text) { std::ofstream(folder_.File("t.tpl"), std::ios::binary) << text; }
    GenerateResult Generate(const std::string& pattern = kPattern) {
        // t.tpl is looked up in the temporary folder, and language 2 is what %1 shows.
        return GenerateCode(folder_.Path(), {"t.tpl", "ino", "I^*.ino^", pattern}, output_, store_, 2);
    }

    CTempFolder folder_;
    CContentStore store_;
    std::string output_;
};

TEST_F(CodeGeneratorFiles, WritesTheRunIntoTheOutput) {
    // The store holds no commands, so the G+ line has no group to write for.
    WriteTemplate("//@L language %1\n//@G+never\n");
    ASSERT_TRUE(Generate().Ok());
    EXPECT_EQ(ReadFile(output_), "language 2\n");
}

TEST_F(CodeGeneratorFiles, AFailedRunLeavesTheOldOutputIntact) {
    EXPECT_EQ(Generate().status, GenerateStatus::kTemplateUnreadable);  // no template yet
    WriteTemplate("//@G^\n//@L %2\n");
    // %d%c%c is refused as a pattern, so the template is never run.
    EXPECT_EQ(Generate("%d%c%c").status, GenerateStatus::kBadPattern);
    WriteTemplate("//@L x\n//@G>\n//@C^\n");  // no group: ends at once
    {
        // The callback returning false makes the atomic write fail after a good run, which is
        // reported as kOutputUnwritable.
        platform::ScopedAtomicWriteInterruption crash([](const std::string&) { return false; });
        EXPECT_EQ(Generate().status, GenerateStatus::kOutputUnwritable);
    }
    EXPECT_EQ(ReadFile(output_), "the user's old file\n");
    // A folder under the template's name cannot be read as a file.
    ASSERT_TRUE(std::filesystem::create_directory(folder_.File("t2.tpl")));
    EXPECT_EQ(GenerateCode(folder_.Path(), {"t2.tpl", "ino", "", kPattern}, output_, store_, 0).status,
              GenerateStatus::kTemplateUnreadable);
    EXPECT_EQ(ReadFile(output_), "the user's old file\n");
}

}  // namespace
