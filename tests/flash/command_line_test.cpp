/*
 * Checks the loader's argument handling and messages. RunWith runs RunLoader with a capturing
 * console and a port directory that knows no ports, and returns the exit code and both output
 * streams. ParseCommandLine is checked directly for the options it fills, and ReportError for the
 * exact text of each code.
 */
#include "flash/command_line.h"

#include <gtest/gtest.h>

#include "flash/loader.h"
#include "flash/loader_messages.h"
#include "temp_folder.h"

namespace flash {
namespace {

using flash_test::TempFolder;

// The loader up to the device run, with a port directory that knows nothing;
// every case here ends before a port is touched.
class NoPorts final : public IPortDirectory {
public:
    std::vector<std::string> ListPorts() override { return {}; }
    std::optional<std::string> HardwareId(const std::string&) override { return std::nullopt; }
};

struct LoaderOutcome {
    int exit;
    std::string out;
    std::string err;
};

// A fresh console each call keeps one case's output out of the next.
LoaderOutcome RunWith(const std::vector<std::string>& args) {
    CapturingConsole console;
    NoPorts ports;
    LoaderEnvironment environment{console, SystemSerialFactory(), ports};
    const int exit = RunLoader(args, environment);
    return {exit, console.out, console.err};
}

TEST(LoaderCommandLine, NoArgumentsPrintsUsageAndSucceeds) {
    const LoaderOutcome outcome = RunWith({});
    EXPECT_EQ(outcome.exit, 0);
    EXPECT_EQ(outcome.out, kUsageText);
    EXPECT_EQ(outcome.err, "");
    // 49 is the first usage line's 48 characters plus its newline.
    EXPECT_EQ(outcome.out.substr(0, 49), "Arguments: -p <out-port> -c <hex-file> [-nofast]\n");
}

TEST(LoaderCommandLine, FailuresGiveTheirCodeAndMessage) {
    TempFolder folder;
    const std::string missing = folder.File("none.rsp");
    struct Case {
        std::vector<std::string> args;
        int exit;
        std::string err;
    };
    // Each case pins code and message. A missing or empty -p gives 3, and a repeated option gives
    // 2 whichever prefix came first. An unknown word, or an option left without its value, gives 1
    // and is named as typed, so /P is not /p. A response file that cannot be opened gives 4.
    const Case cases[] = {
        {{"-p", "ttyS0"}, 3, "Error: missing command option { -p | -b }\n"},
        {{"-c", "a.hex"}, 3, "Error: missing command option { -p | -b }\n"},
        {{"-p", "", "-c", "a.hex"}, 3, "Error: missing command option { -p | -b }\n"},
        {{"-p", "x", "-c", "a.hex", "-c", "b.hex"}, 2, "Error: unexpected command option (-c)\n"},
        {{"-p", "x", "/c", "a.hex", "-c", "b.hex"}, 2, "Error: unexpected command option (-c)\n"},
        {{"-p", "x", "-c", "a.hex", "-fast"}, 1, "Error: unknown command line argument (-fast)\n"},
        {{"-p", "x", "-c", "a.hex", "/P"}, 1, "Error: unknown command line argument (/P)\n"},
        {{"-p", "x", "-c"}, 1, "Error: unknown command line argument (-c)\n"},
        {{"-c", "a.hex", "-p"}, 1, "Error: unknown command line argument (-p)\n"},
        {{"-p", "x", "-c", "a.hex", "-skiph", "two"}, 1, "Error: unknown command line argument (two)\n"},
        {{"-p", "x", "@" + missing}, 4, "Error: cannot open response file (" + missing + ")\n"},
    };
    for (const Case& c : cases) {
        const LoaderOutcome outcome = RunWith(c.args);
        EXPECT_EQ(outcome.exit, c.exit) << c.err;
        EXPECT_EQ(outcome.err, c.err);
        // A failure writes only to the error stream.
        EXPECT_EQ(outcome.out, "");
    }
}

TEST(LoaderCommandLine, OptionsTakeBothPrefixesAndStrayWordsAreIgnored) {
    // A word that is no option is skipped, / and - prefixes count as the same, and a value holding
    // a space stays one argument.
    const CommandLine line = ParseCommandLine(
        {"stray", "/p", "ttyUSB0", "-c", "/tmp/a b.hex", "/nofast", "-verify", "/debug", "-dump", "d.bin", "-skiph", "2"});
    ASSERT_EQ(line.code, 0);
    EXPECT_EQ(line.options.port, "ttyUSB0");
    EXPECT_EQ(line.options.hexFile, "/tmp/a b.hex");
    EXPECT_TRUE(line.options.noFast);
    EXPECT_TRUE(line.options.verifyOnly);
    EXPECT_TRUE(line.options.debug);
    EXPECT_EQ(line.options.dumpFile, "d.bin");
    EXPECT_EQ(line.options.skipSegment, 2);
    EXPECT_EQ(ParseCommandLine({"-p", "x", "-c", "y"}).options.skipSegment, kNoSegmentLimit);
}

TEST(LoaderCommandLine, ResponseFileLinesAreArgumentsInPlace) {
    TempFolder folder;
    // Each line is trimmed of spaces, tabs and its carriage return, and blank lines drop out, so
    // the file gives -p ttyACM3 -c "my image.hex" between the -nofast before it and the -verify
    // after it.
    const std::string file = folder.Write("args.rsp", "  -p \t\n\n   ttyACM3  \r\n -c\n  my image.hex  \n");
    const CommandLine viaFile = ParseCommandLine({"-nofast", "@" + file, "-verify"});
    ASSERT_EQ(viaFile.code, 0);
    EXPECT_EQ(viaFile.options.port, "ttyACM3");
    EXPECT_EQ(viaFile.options.hexFile, "my image.hex");
    EXPECT_TRUE(viaFile.options.noFast);
    EXPECT_TRUE(viaFile.options.verifyOnly);

    // Lines of a response file are not expanded again.
    const std::string nested = folder.Write("nested.rsp", "-p\n@" + file + "\n-c\nx.hex\n");
    const CommandLine line = ParseCommandLine({"@" + nested});
    EXPECT_EQ(line.code, 0);
    // The second line, an @ followed by the path, is kept as -p's value just as it stands.
    EXPECT_EQ(line.options.port, "@" + file);
}

TEST(LoaderMessages, EveryCodeHasItsExactText) {
    MessageArgs args;
    args.text = "f.hex";
    args.line = 12;
    args.foundMajor = 1;
    args.foundMinor = 5;
    args.expectedMajor = 0xA;
    args.expectedMinor = 0x10;
    // Major prints as one hex digit and minor as two, so 0xA gives A, 0x10 gives 10 and 5 gives
    // 05. Codes 6 to 9 insert the line number, and 9 is a warning rather than an error.
    const std::pair<int, std::string> table[] = {
        {1, "Error: unknown command line argument (f.hex)\n"},
        {2, "Error: unexpected command option (f.hex)\n"},
        {3, "Error: missing command option { -p | -b }\n"},
        {4, "Error: cannot open response file (f.hex)\n"},
        {5, "Error: cannot open input file (f.hex)\n"},
        {6, "Error: unexpected format at line 12 in input file (f.hex)\n"},
        {7, "Error: invalid checksum at line 12 in input file (f.hex)\n"},
        {8, "Error: out of available memory at line 12 in file (f.hex)\n"},
        {9, "Warning: crossing segment boundary at line 12 in file (f.hex)\n"},
        {10, "Error: cannot open target device (f.hex)\n"},
        {11, "Error: cannot enter bootloader\n"},
        {12, "Error: high speed failed\n"},
        {13, "Error: unknown target device\n"},
        {14, "Error: unknown target flash\n"},
        {15, "Error: failed erasing sector\n"},
        {16, "Error: failed programming block\n"},
        {17, "Error: failed verifying block\n"},
        {18, "Error: firmware version mismatch (found 1.05, expected A.10)\n"},
        {19, "Error: target device mismatch (check file signature)\n"},
    };
    for (const auto& [code, text] : table) {
        CapturingConsole console;
        EXPECT_EQ(ReportError(console, code, args), code);
        EXPECT_EQ(console.err, text);
        EXPECT_EQ(console.out, "");
    }
    // Codes outside 1 to 19 return -1 and print a fixed text that has no newline.
    for (int code : {0, 20, -3}) {
        CapturingConsole console;
        EXPECT_EQ(ReportError(console, code, args), -1);
        EXPECT_EQ(console.err, "Error: unknown");
    }
}

}  // namespace
}  // namespace flash
