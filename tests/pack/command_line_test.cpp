/*
 * Unit tests for the pack command-line layer. They cover splitting a response-file line into
 * tokens, expanding @files once, reading C-style integers, parsing options in three spellings and
 * checking the data area against the 1 MB flash, and wildcard matching with file expansion. Each
 * failure case is checked through the CPackError code and its argument list, which ErrorCodeOf
 * captures. Tables of cases drive most of the tests, and each case's input is printed when it
 * fails.
 */
#include "pack/command_line.h"

#include <gtest/gtest.h>

#include <functional>

#include "pack/pack_error.h"
#include "pack_test_support.h"

namespace pack {
namespace {

using pack_test::CTempFolder;
using pack_test::WriteText;
using Strings = std::vector<std::string>;

// Returns the code of a thrown CPackError, or 0 if the action returns. arguments is filled only
// when an error is thrown. Any other exception type passes through.
int ErrorCodeOf(const std::function<void()>& action, Strings* arguments = nullptr) {
    try {
        action();
    } catch (const CPackError& error) {
        if (arguments) *arguments = error.arguments();
        return error.code();
    }
    return 0;
}

TEST(PackResponseLineTest, SplitsTokensByTheQuotingRules) {
    const struct {
        const char* line;
        Strings tokens;
    } cases[] = {
        {"-d 0x30000 -e 0xEFFFF", {"-d", "0x30000", "-e", "0xEFFFF"}},
        {"  \t-o   \"C:\\My Data\\out\"  ", {"-o", "C:\\My Data\\out"}},
        {"\"a\"b c\"", {"a\"b c"}},                      // a quote not followed by space is ordinary
        {"\"never closed here", {"never closed here"}},  // runs to the end of the line
        {"x\"y \"z w\" v", {"x\"y", "z w", "v"}},        // quotes inside an unquoted token are ordinary
        {"\"\" b", {"", "b"}},
        {"   ", {}},
        {"one\r", {"one"}},
    };
    for (const auto& c : cases) EXPECT_EQ(SplitResponseLine(c.line), c.tokens) << c.line;
}

TEST(PackResponseFileTest, TokensReplaceTheArgumentAndAreNotExpandedAgain) {
    CTempFolder folder;
    // The file starts with a UTF-8 byte order mark and mixes CRLF, empty and blank lines. None of
    // these yields a token, and the nested "@inner.rsp" must stay literal.
    WriteText(folder / "list.rsp", "\xEF\xBB\xBF-o \"C:\\My Data\\out\"\r\n\n   \n-d 0x30000 -e 0xEFFFF\n@inner.rsp\n");
    // The file's tokens take the place of the "@..." argument, with the arguments around it kept
    // in order.
    const Strings expanded = ExpandResponseFiles({"first.h", "@" + (folder / "list.rsp"), "last.mco"});
    EXPECT_EQ(expanded, (Strings{"first.h", "-o", "C:\\My Data\\out", "-d", "0x30000", "-e", "0xEFFFF", "@inner.rsp",
                                 "last.mco"}));

    const PackSettings settings = ParseOptions(expanded);
    EXPECT_EQ(settings.output_prefix, "C:\\My Data\\out");
    EXPECT_EQ(settings.data_address, 0x30000u);
    EXPECT_EQ(settings.end_address, 0xEFFFFu);
}

TEST(PackResponseFileTest, MissingFileIsErrorFiveWithItsName) {
    CTempFolder folder;
    Strings arguments;
    const std::string missing = folder / "missing.rsp";
    // The reported argument is the path without its leading "@".
    EXPECT_EQ(ErrorCodeOf([&] { ExpandResponseFiles({"@" + missing}); }, &arguments), kErrCannotOpenResponseFile);
    EXPECT_EQ(arguments, Strings{missing});
    // A folder passed as a response file fails the same way as a missing file.
    EXPECT_EQ(ErrorCodeOf([&] { ExpandResponseFiles({"@" + folder.path()}); }), kErrCannotOpenResponseFile);
}

TEST(PackCIntegerTest, ReadsDecimalHexAndOctal) {
    const struct {
        const char* text;
        std::uint32_t value;
    } cases[] = {
        {"196608", 196608}, {"0x30000", 0x30000}, {"0XEFFFF", 0xEFFFF}, {"0777", 0777},   {"0", 0},
        {"junk", 0},        {"", 0},              {"0x", 0},            {"09", 0},        {"12abc", 12},
        {" 42", 42},        {"-1", 0xFFFFFFFFu},  {"0x1FFFFFFFF", 0xFFFFFFFFu},           {"+7", 7},
    };
    // The cases show the rules. A leading 0 means octal, so "09" reads as 0. Trailing junk stops
    // the number, so "12abc" is 12. Leading space is skipped. "-1" wraps to 0xFFFFFFFF, and too
    // large a value saturates at 0xFFFFFFFF.
    for (const auto& c : cases) EXPECT_EQ(ParseCInteger(c.text), c.value) << c.text;
}

// The spellings are "-o value", "-o=value" and "/o value"; the last repeat wins. "/d 010" is octal
// 8, and "/home/user/demo.h" counts as a file, not an option.
TEST(PackOptionsTest, AcceptsAllThreeSpellingsInAnyOrder) {
    const struct {
        Strings arguments;
        std::string prefix;
        std::uint32_t data, end;
        Strings files;
    } cases[] = {
        {{"a.h"}, "", kDefaultDataAddress, kDefaultEndAddress, {"a.h"}},
        {{"-o", "out", "-d", "0x30000", "-e", "0xEFFFF", "a.h"}, "out", 0x30000, 0xEFFFF, {"a.h"}},
        {{"a.h", "-o=out", "b.mco", "-d=196608", "-e=0x3FFFF"}, "out", 196608, 0x3FFFF, {"a.h", "b.mco"}},
        {{"-d", "0", "-e", "0xFFFFF", "a.h"}, "", 0, 0xFFFFF, {"a.h"}},  // the whole flash
        {{"/o", "out", "/d", "010", "/e=0x10", "c.h"}, "out", 8, 16, {"c.h"}},
        {{"/home/user/demo.h", "-o", "x", "-o", "y"}, "y", kDefaultDataAddress, kDefaultEndAddress, {"/home/user/demo.h"}},
    };
    for (const auto& c : cases) {
        const PackSettings settings = ParseOptions(c.arguments);
        EXPECT_EQ(settings.output_prefix, c.prefix);
        EXPECT_EQ(settings.data_address, c.data);
        EXPECT_EQ(settings.end_address, c.end);
        EXPECT_EQ(settings.file_arguments, c.files);
    }
    // The default prefix is empty, and OutputPrefix() falls back to "userdata".
    EXPECT_EQ(PackSettings{}.OutputPrefix(), "userdata");
}

// The argument reported is the offending option text itself. An upper-case "-D" is not an option.
TEST(PackOptionsTest, UnknownOrIncompleteOptionIsErrorTwoWithItsText) {
    const struct {
        Strings arguments;
        std::string reported;
    } cases[] = {
        {{"-opath", "a.h"}, "-opath"},  // a glued value is not accepted
        {{"a.h", "-x", "1"}, "-x"},
        {{"a.h", "-o"}, "-o"},
        {{"a.h", "/d"}, "/d"},
        {{"-", "a.h"}, "-"},
        {{"-D", "1", "a.h"}, "-D"},
    };
    for (const auto& c : cases) {
        Strings arguments;
        EXPECT_EQ(ErrorCodeOf([&] { ParseOptions(c.arguments); }, &arguments), kErrUnknownArgument) << c.reported;
        EXPECT_EQ(arguments, Strings{c.reported});
    }
}

// The area sizes the image and the linker's ranges: it must lie inside the
// module's 1 MB flash and must not end before it starts.
TEST(PackOptionsTest, AnAreaOutsideTheFlashOrInvertedIsErrorTwo) {
    // The report joins the option and its value with a space. An inverted area reports both
    // options.
    const struct {
        Strings arguments;
        std::string reported;
    } cases[] = {
        {{"-d", "0x100000", "-e", "0x100000", "a.h"}, "-d 0x100000"},
        {{"-e", "0xFFFFFFFF", "a.h"}, "-e 0xFFFFFFFF"},
        {{"-e=4294967296", "a.h"}, "-e 4294967296"},  // saturates, as strtoul does
        {{"-d", "-1", "a.h"}, "-d -1"},                // wraps round to 0xFFFFFFFF
        {{"-d", "0x40000", "-e", "0x3FFFF", "a.h"}, "-d 0x40000 -e 0x3FFFF"},
        {{"-d", "0x80000", "a.h"}, "-d 0x80000"},  // beyond the default end
        {{"-e", "0x1000", "a.h"}, "-e 0x1000"},    // before the default data address
    };
    for (const auto& c : cases) {
        Strings arguments;
        EXPECT_EQ(ErrorCodeOf([&] { ParseOptions(c.arguments); }, &arguments), kErrUnknownArgument) << c.reported;
        EXPECT_EQ(arguments, Strings{c.reported});
    }
}

// '*' matches an empty name, '[' is a literal character, and case is ignored.
TEST(PackWildcardTest, MatchesStarAndQuestionMarkIgnoringCase) {
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"demo.h", "*.h", true},     {"demo.H", "*.h", true},    {"demo.hh", "*.h", false}, {"a.mco", "?.mco", true},
        {"ab.mco", "?.mco", false},  {"x", "*", true},           {"", "*", true},          {"abcabd", "*ab?", true},
        {"demo.h", "d*o*.h", true},  {"demo.h", "[d]emo.h", false},
    };
    for (const auto& c : cases) EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST(PackFileExpansionTest, PatternsExpandSortedAndPlainNamesPassOn) {
    CTempFolder folder;
    for (const char* name : {"b.h", "A.h", "c.H", "a2.mco", "notes.txt"}) WriteText(folder / name, "");
    // A folder whose name matches the pattern is returned like a file.
    std::filesystem::create_directory(folder / "sub.h");

    const std::string f = folder.path() + "/";
    // A pattern expands to the full paths of the matches, in sorted order.
    EXPECT_EQ(ExpandFileArguments({f + "*.h"}), (Strings{f + "A.h", f + "b.h", f + "c.H", f + "sub.h"}));
    // Names without wildcards pass through unchanged, even when missing, but a backslash becomes
    // "/".
    EXPECT_EQ(ExpandFileArguments({"missing.h", f + "?2.mco", "dir\\x.h"}), (Strings{"missing.h", f + "a2.mco", "dir/x.h"}));
    // A backslash is a folder separator in patterns too.
    std::string windows_pattern = folder.path() + "\\*.txt";
    EXPECT_EQ(ExpandFileArguments({windows_pattern}), Strings{f + "notes.txt"});
    {
        pack_test::CScopedCurrentFolder here(folder.path());
        // A relative pattern gives relative names.
        EXPECT_EQ(ExpandFileArguments({"*.mco"}), Strings{"a2.mco"});
    }

    // No match, a folder that does not exist, and an empty list all fail with
    // kErrInputSpecifiedIncorrectly.
    for (const Strings& failing : {Strings{f + "*.xyz"}, Strings{f + "nowhere/*.h"}, Strings{}})
        EXPECT_EQ(ErrorCodeOf([&] { ExpandFileArguments(failing); }), kErrInputSpecifiedIncorrectly);
}

}  // namespace
}  // namespace pack
