// Whole runs of the data builder against the stand-in vendor tools.
#include "pack/data_builder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "common/platform/process.h"
#include "pack/output_file.h"
#include "pack/pack_error.h"
#include "pack/vendor_folder.h"
#include "pack/vendor_tool.h"
#include "pack_test_support.h"

namespace pack {
namespace {

using pack_test::CScopedCurrentFolder;
using pack_test::CScopedEnv;
using pack_test::CTempFolder;
using pack_test::FileExists;
using pack_test::ReadText;
using pack_test::WriteText;
using Strings = std::vector<std::string>;

constexpr const char* kFailVariable = "KOLTAPACK_STANDIN_FAIL";
constexpr const char* kLogVariable = "KOLTAPACK_STANDIN_LOG";

// One sound table and two grammar declarations. The expected header output turns these into a
// SoundTable section and a single "trig_go" grammar section.
const std::string kDemoHeader =
    "extern far cdata SNDTBL_demo;\n"
    "#define SND_Hello 0\n"
    "extern far cdata nn_trig_go;\n"
    "extern far cdata gsearch_trig_go;\n"
    "#define G_trig_go_nota (1)\n"
    "#define G_trig_go_robot2 (2)\n";

struct RunResult {
    int code;
    std::string out;
    std::string err;
};

class PackDataBuilderTest : public ::testing::Test {
protected:
    // Writes the three inputs. demo.mco ends with the 40 bytes 0, 7, 14 and so on, wrapping
    // through char, so it is not plain text. second.mco holds 300 'M' bytes.
    void SetUp() override {
        WriteText(dir_ / "demo.h", kDemoHeader);
        std::string model = "demo model bytes ";
        for (int i = 0; i < 40; ++i) model += static_cast<char>(i * 7);
        WriteText(dir_ / "demo.mco", model);
        WriteText(dir_ / "second.mco", std::string(300, 'M'));
    }

    // Runs the builder in this process and captures both streams instead of spawning the program.
    RunResult Run(const Strings& arguments) {
        std::ostringstream out, err;
        const int code = RunDataBuilder(arguments, out, err);
        return {code, out.str(), err.str()};
    }

    // The area 0x30000..0xEFFFF with output prefix dir_/out and all three inputs.
    Strings StandardArguments() {
        return {"-o", dir_ / "out", "-d", "0x30000", "-e", "0xEFFFF", dir_ / "demo.h", dir_ / "demo.mco",
                dir_ / "second.mco"};
    }

    CTempFolder dir_;
    CScopedEnv vendor_{kVendorFolderVariable, PACK_STANDIN_VENDOR_DIR};
    CScopedEnv no_failure_{kFailVariable, std::nullopt};
    CScopedEnv no_log_{kLogVariable, std::nullopt};
};

// The image the stand-in linker laid out, from its map: every model at its
// address, 0xFF in between.
std::string ImageFromMap(const std::string& map, std::uint32_t data_address) {
    // Each map line holds a word, an address, a size and a path, read with >>, so the numbers are
    // decimal. Reading stops at the first line that does not fit. Each model is placed at address
    // minus data_address, and gaps are padded with 0xFF. For example, models at 0x30000 (0x100
    // bytes) and 0x30200 give 0x100 model bytes, then 0x100 bytes of 0xFF, then the second model.
    std::string image;
    std::istringstream lines(map);
    std::string word, path;
    std::uint32_t address = 0;
    std::size_t size = 0;
    while (lines >> word >> address >> size >> path) {
        const std::string bytes = ReadText(path);
        // The size the map records must equal the model file's real length.
        EXPECT_EQ(bytes.size(), size) << path;
        const std::size_t offset = address - data_address;
        if (image.size() < offset) image.resize(offset, '\xFF');
        image.replace(offset, bytes.size(), bytes);
    }
    return image;
}

// The final HEX read back by an outside reader, as bytes from `address` on.
std::optional<std::string> BytesByOutsideReader(const std::string& hex, std::uint32_t address, const std::string& out) {
    // srec_cat is given a negative offset so that its output starts at address. objcopy starts at
    // the lowest address in the HEX, which gives the same result only when the data begins at
    // address.
    std::vector<std::string> command;
    if (!platform::FindProgram("srec_cat").empty()) {
        command = {"srec_cat", hex, "-intel", "-offset", "-" + std::to_string(address), "-o", out, "-binary"};
    } else if (!platform::FindProgram("objcopy").empty()) {
        command = {"objcopy", "-I", "ihex", "-O", "binary", hex, out};  // starts at the lowest address
    } else {
        return std::nullopt;
    }
    const std::optional<int> code = platform::RunChild(command, {});
    // A missing exit code (nullopt) also compares unequal to 0, so it gives nullopt too.
    if (code != 0) return std::nullopt;
    return ReadText(out);
}

TEST_F(PackDataBuilderTest, FullRunBuildsTheImageOfTheLaidOutModels) {
    const std::string log = dir_ / "tools.log";
    CScopedEnv log_variable(kLogVariable, log);
    const RunResult result = Run(StandardArguments());
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");

    const std::string p = dir_ / "out";
    // The exclusions are the flash below and above the area 0x30000..0xEFFFF. The models follow
    // the generated .mco in argument order.
    EXPECT_EQ(ReadText(p + ".res"),
              "-m \"" + p + ".map\"\n-x 0:02FFFFh\n-x 0F0000h:0FFFFFh\n-r \"" + p + ".mco\"\n-r \"" + (dir_ / "demo.mco") +
                  "\"\n-r \"" + (dir_ / "second.mco") + "\"\n-b \"" + p + ".bin\"\n-h \"" + p + ".hex\"\n");
    EXPECT_EQ(ReadText(p + ".h"), "\n// SoundTable: SNDTBL_demo\n#define SND_Hello 0\n\n// Grammar: trig_go\n#define WS4_ROBOT2" +
                                      std::string(26, ' ') + " 1\n");
    EXPECT_NE(ReadText(p + ".mca").find("\nlabels_trig_go:\n.dcb 7 ,82,79,66,79,84,94,67\n\n"), std::string::npos);
    EXPECT_EQ(ReadText(p + ".mco"), "MCO:" + ReadText(p + ".mca"));

    const std::string tools = std::string(PACK_STANDIN_VENDOR_DIR) + "/bin/";
    // The expected order: mkmco on the .mca, the linker from the response file, then a second
    // mkexe run that turns the .bin into the final HEX at 030000h.
    EXPECT_EQ(ReadText(log), tools + "mkmco.exe\t" + p + ".mca\n" +  //
                                 tools + "mkexe.exe\t@" + p + ".res\n" +  //
                                 tools + "mkexe.exe\t-p\t030000h\t-i\t" + p + ".bin\t-h\t" + p + ".hex\n");

    const std::string laid_out = ImageFromMap(ReadText(p + ".map"), 0x30000);
    ASSERT_GT(laid_out.size(), 0x200u);
    EXPECT_EQ(ReadText(p + ".bin"), laid_out);
    // The HEX is read back by a separate tool rather than by the builder's own code.
    const std::optional<std::string> read_back = BytesByOutsideReader(p + ".hex", 0x30000, dir_ / "check.bin");
    ASSERT_TRUE(read_back.has_value());
    EXPECT_EQ(*read_back, laid_out);
}

TEST_F(PackDataBuilderTest, LowerCaseHexFromTheLinkerReadsTheSame) {
    CScopedEnv failure(kFailVariable, "link:lowercase");
    ASSERT_EQ(Run(StandardArguments()).code, 0);
    EXPECT_EQ(ReadText(dir_ / "out.bin"), ImageFromMap(ReadText(dir_ / "out.map"), 0x30000));
}

TEST_F(PackDataBuilderTest, WithoutPrefixTheOutputsAreUserdataInTheCurrentFolder) {
    CScopedCurrentFolder here(dir_.path());
    // "*.mco" expands against the current folder, which is dir_.
    ASSERT_EQ(Run({"demo.h", "*.mco"}).code, 0);
    for (const char* extension : {".mca", ".mco", ".res", ".map", ".hex", ".bin", ".h"})
        EXPECT_TRUE(FileExists(dir_ / (std::string("userdata") + extension))) << extension;
    // The default area starts at 0x2C000.
    EXPECT_NE(ReadText(dir_ / "userdata.res").find("-x 0:02BFFFh\n-x 07C000h:0FFFFFh\n"), std::string::npos);
    EXPECT_NE(ReadText(dir_ / "userdata.mca").find(".org 02C000h\n"), std::string::npos);
}

// An area at the very start or end of the flash has nothing to exclude on
// that side: no range is written there, never an inverted or wrapped one.
TEST(PackLinkResponseTest, EmptyExcludedRangesAreLeftOut) {
    // File names built from the prefix "p", such as "p.mco".
    const OutputFiles files("p");
    // An area covering the whole flash leaves nothing to exclude on either side.
    const std::string whole = LinkResponseText(files, 0, 0xFFFFF, "");
    EXPECT_EQ(whole.find("-x "), std::string::npos) << whole;
    EXPECT_NE(LinkResponseText(files, 0, 0x7FFFF, "").find("-r \"p.mco\""), std::string::npos);
    EXPECT_EQ(LinkResponseText(files, 0, 0x7FFFF, "").find("-x 0:"), std::string::npos);
    // An area starting at 0 keeps only the upper exclusion.
    EXPECT_NE(LinkResponseText(files, 0, 0x7FFFF, "").find("-x 080000h:0FFFFFh\n"), std::string::npos);
}

TEST_F(PackDataBuilderTest, EveryErrorHasItsMessageAndExitCode) {
    const std::string p = dir_ / "out";
    const std::string h = dir_ / "demo.h";
    const std::string m = dir_ / "demo.mco";
    // A header with a define but no extern declaration is invalid data, code 10.
    WriteText(dir_ / "bad.h", "#define SND_x 1\n");
    std::string many;
    // 29 grammar declarations, one more than the limit of 28, gives code 12.
    for (int i = 0; i < 29; ++i) many += "extern far cdata nn_comm_" + std::to_string(i) + ";\n";
    WriteText(dir_ / "many.h", many);

    struct Case {
        Strings arguments;
        const char* failure;  // stand-in failure, or nullptr
        // Making the output path a folder first makes the builder fail to create that output, code
        // 13.
        std::string folder_in_the_way;  // an output path made a folder first
        int code;
        std::string message;
    };
    const Case cases[] = {
        {{"-q", h, m}, nullptr, "", 2, "Error: unknown command line argument (-q)\n"},
        {{h, m, "-e"}, nullptr, "", 2, "Error: unknown command line argument (-e)\n"},
        {{"@" + (dir_ / "none.rsp")}, nullptr, "", 5, "Error: cannot open response file (" + (dir_ / "none.rsp") + ")\n"},
        {{"-o", p, dir_ / "*.xyz"}, nullptr, "", 6, "Error: input specified incorrectly\n"},
        {{"-o", p}, nullptr, "", 6, "Error: input specified incorrectly\n"},
        {{h, dir_ / "notes.txt"}, nullptr, "", 8, "Error: unsupported input file type (" + (dir_ / "notes.txt") + ")\n"},
        {{dir_ / "missing.h", m}, nullptr, "", 9, "Error: cannot open input file (" + (dir_ / "missing.h") + ")\n"},
        {{dir_ / "bad.h", m}, nullptr, "", 10, "Error: invalid data in input file (" + (dir_ / "bad.h") + ")\n"},
        {{h}, nullptr, "", 11, "Error: input files missing or empty\n"},
        {{dir_ / "many.h", m}, nullptr, "", 12, "Error: too many grammars (29 > 28)\n"},
        {{"-o", dir_ / "no/such/out", h, m}, nullptr, "", 13,
         "Error: cannot create output file (" + (dir_ / "no/such/out.mca") + ")\n"},
        {{"-o", p, h, m}, nullptr, p + ".res", 13, "Error: cannot create output file (" + p + ".res)\n"},
        {{"-o", p, h, m}, nullptr, p + ".bin", 13, "Error: cannot create output file (" + p + ".bin)\n"},
        {{"-o", p, h, m}, nullptr, p + ".h", 13, "Error: cannot create output file (" + p + ".h)\n"},
        {{"-o", p, h, m}, "mkmco:nowrite", "", 14, "Error: cannot update output file (" + p + ".mco)\n"},
        {{"-o", p, h, m}, "link:nowrite", "", 14, "Error: cannot update output file (" + p + ".hex)\n"},
        {{"-o", p, h, m}, "reimage:nowrite", "", 14, "Error: cannot update output file (" + p + ".hex)\n"},
        {{"-o", p, h, m}, "link:hexdir", "", 15, "Error: cannot open output file (" + p + ".hex)\n"},
        {{"-o", p, h, m}, "link:malformed", "", 18, "Error: unexpected format in output file (" + p + ".hex)\n"},
        {{"-o", p, h, m}, "link:emptyline", "", 18, "Error: unexpected format in output file (" + p + ".hex)\n"},
        {{"-o", p, h, m}, "link:checksum", "", 19, "Error: invalid checksum in output file (" + p + ".hex)\n"},
        {{"-o", p, "-e", "0x3FFFF", h, m}, "link:pastend", "", 20, "Error: out of data memory in file (" + p + ".hex)\n"},
        {{"-o", p, "-e", "0x3FFFF", h, m}, "link:overrun", "", 20, "Error: out of data memory in file (" + p + ".hex)\n"},
    };
    // notes.txt exists, so its case fails on the file type, not on opening the file.
    WriteText(dir_ / "notes.txt", "");
    for (const Case& c : cases) {
        // Outputs left by earlier cases are removed, so each case starts without a .hex or .mco.
        // remove_all also clears one that is a folder.
        std::filesystem::remove_all(dir_ / "out.hex");
        std::filesystem::remove_all(dir_ / "out.mco");
        if (!c.folder_in_the_way.empty()) std::filesystem::create_directory(c.folder_in_the_way);
        CScopedEnv failure(kFailVariable, c.failure ? std::optional<std::string>(c.failure) : std::nullopt);
        // Each case runs with the data address 0x30000 in front of its own arguments.
        std::vector<std::string> arguments = {"-d", "0x30000"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const RunResult result = Run(arguments);
        EXPECT_EQ(result.code, c.code) << c.message;
        EXPECT_EQ(result.err, c.message);
        // The folder put in the way is removed so the next case can create that file.
        if (!c.folder_in_the_way.empty()) std::filesystem::remove_all(c.folder_in_the_way);
    }
}

// No vendor variable and a Wine prefix that does not exist leave no installation to find, code 1.
TEST_F(PackDataBuilderTest, NoVendorInstallationIsErrorOne) {
    CScopedEnv no_variable(kVendorFolderVariable, std::nullopt);
    CScopedEnv prefix("WINEPREFIX", dir_ / "no-prefix");
    const RunResult result = Run({dir_ / "demo.h", dir_ / "demo.mco"});
    EXPECT_EQ(result.code, 1);
    EXPECT_EQ(result.err, "Error: cannot find QuickSynthesis(TM) installation\n");
}

TEST_F(PackDataBuilderTest, AStaleOutputIsReportedAndKeptEvenWithTheNewestTimeStamp) {
    ASSERT_EQ(Run(StandardArguments()).code, 0);
    const std::string p = dir_ / "out";
    const std::string good_model = ReadText(p + ".mco");
    const std::string good_hex = ReadText(p + ".hex");
    // An earlier output dated at or after the new source must not pass for the tool's output.
    struct timespec future[2] = {{0, UTIME_OMIT}, {::time(nullptr) + 3600, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, (p + ".mco").c_str(), future, 0), 0);
    {
        CScopedEnv failure(kFailVariable, "mkmco:nowrite");
        EXPECT_EQ(Run(StandardArguments()).code, 14);
    }
    // The failed mkmco run left the earlier model in place and is still reported as code 14,
    // despite the newer time stamp.
    EXPECT_EQ(ReadText(p + ".mco"), good_model);
    {
        CScopedEnv failure(kFailVariable, "reimage:nowrite");
        EXPECT_EQ(Run(StandardArguments()).code, 14);
    }
    // After a failed reimage the HEX is the linker's own, which differs from the earlier final
    // HEX.
    EXPECT_NE(ReadText(p + ".hex"), good_hex);  // the linker's image, left as it is
}

// IsFresh(x, y) holds when x's modification time is not older than y's, compared to the
// nanosecond. It is false when either file is missing. For example, 1000 s 500 ns against 1000 s
// 500 ns is fresh, but 499 ns against 500 ns is not.
TEST(PackFreshnessTest, EqualTimeStampsCountAsFreshAtFullResolution) {
    CTempFolder dir;
    const std::string a = dir / "a", b = dir / "b";
    WriteText(a, "a");
    WriteText(b, "b");
    auto set_time = [](const std::string& path, time_t seconds, long nanoseconds) {
        struct timespec times[2] = {{0, UTIME_OMIT}, {seconds, nanoseconds}};
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    };
    set_time(a, 1000, 500);
    set_time(b, 1000, 500);
    EXPECT_TRUE(IsFresh(a, b));
    set_time(a, 1000, 499);
    EXPECT_FALSE(IsFresh(a, b));
    EXPECT_TRUE(IsFresh(b, a));
    EXPECT_FALSE(IsFresh(dir / "missing", b));
    EXPECT_FALSE(IsFresh(a, dir / "missing"));
}

TEST_F(PackDataBuilderTest, WindowsToolsRunThroughWine) {
    // A vendor folder whose tools are Windows executables, and a "wine" that
    // logs its arguments and hands the tool's run to the stand-in.
    const std::string vendor = dir_ / "Vendor";
    std::filesystem::create_directories(vendor + "/bin");
    // The "MZ" start marks these as Windows executables, which the builder runs through wine.
    WriteText(vendor + "/bin/mkmco.exe", "MZ\x90");
    WriteText(vendor + "/bin/mkexe.exe", "MZ\x90");
    std::filesystem::create_directories(dir_ / "path");
    const std::string wine = dir_ / "path/wine";
    WriteText(wine, "#!/bin/sh\necho \"$@\" >> '" + (dir_ / "wine.log") + "'\ntool=$(basename \"$1\")\nshift\nexec '" +
                        std::string(PACK_STANDIN_VENDOR_DIR) + "/bin/'\"$tool\" \"$@\"\n");
    ::chmod(wine.c_str(), 0755);
    const char* old_path = std::getenv("PATH");
    // The fake wine's folder is put first on PATH, with a fallback if PATH is unset.
    CScopedEnv path("PATH", (dir_ / "path") + ":" + (old_path ? old_path : "/usr/bin:/bin"));
    CScopedEnv vendor_variable(kVendorFolderVariable, vendor);

    const RunResult result = Run(StandardArguments());
    ASSERT_EQ(result.code, 0) << result.err;
    const std::string p = dir_ / "out";
    EXPECT_EQ(ReadText(dir_ / "wine.log"), vendor + "/bin/mkmco.exe " + p + ".mca\n" + vendor + "/bin/mkexe.exe @" + p +
                                               ".res\n" + vendor + "/bin/mkexe.exe -p 030000h -i " + p + ".bin -h " + p +
                                               ".hex\n");
    EXPECT_EQ(ReadText(p + ".bin"), ImageFromMap(ReadText(p + ".map"), 0x30000));
}

TEST_F(PackDataBuilderTest, MissingWineLeavesTheOutputStale) {
    const std::string vendor = dir_ / "Vendor";
    std::filesystem::create_directories(vendor + "/bin");
    WriteText(vendor + "/bin/mkmco.exe", "MZ");
    // PATH holds only an empty folder, so no wine is found. The first tool, mkmco, then fails,
    // leaving the .mco stale with code 14.
    CScopedEnv path("PATH", dir_ / "empty-path");
    CScopedEnv vendor_variable(kVendorFolderVariable, vendor);
    const RunResult result = Run(StandardArguments());
    EXPECT_EQ(result.code, 14);
    EXPECT_EQ(result.err, "Error: cannot update output file (" + (dir_ / "out.mco") + ")\n");
}

TEST_F(PackDataBuilderTest, ResponseFileAsTheDesktopWritesIt) {
    std::filesystem::create_directories(dir_ / "My Data");
    // The file uses CRLF endings and quoted paths containing a space.
    WriteText(dir_ / "list.rsp", "-o \"" + (dir_ / "My Data/out") + "\"\r\n-d 0x30000 -e 0xEFFFF\r\n\"" + (dir_ / "demo.h") +
                                     "\"\r\n\"" + (dir_ / "demo.mco") + "\"\r\n");
    const RunResult result = Run({"@" + (dir_ / "list.rsp")});
    ASSERT_EQ(result.code, 0) << result.err;
    EXPECT_TRUE(FileExists(dir_ / "My Data/out.hex"));
}

// The program itself: usage, exit codes and the one error line.
struct ProgramResult {
    int code;
    std::string output;
};

// output and error choose which child stream is piped. The loop reads until ReadOutput returns 0
// or less, and an exit code the process does not give becomes -1.
ProgramResult RunProgram(const Strings& arguments, platform::ChildStream output, platform::ChildStream error) {
    platform::CChildProcess child;
    Strings command = {KOLTAPACK_PROGRAM};
    command.insert(command.end(), arguments.begin(), arguments.end());
    platform::ChildOptions options;
    options.output = output;
    options.error = error;
    EXPECT_TRUE(child.Start(command, options));
    std::string text;
    char buffer[512];
    for (long n; (n = child.ReadOutput(buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    return {child.Wait().value_or(-1), text};
}

// With no installation to find, a usage run that looked for the tools would fail with code 1
// instead of 0.
TEST(KoltapackProgramTest, NoArgumentsPrintsTheUsageWithoutLookingForTheTools) {
    CScopedEnv no_variable(kVendorFolderVariable, std::nullopt);
    CScopedEnv prefix("WINEPREFIX", "/nonexistent/prefix");
    const ProgramResult result = RunProgram({}, platform::ChildStream::kPipe, platform::ChildStream::kDiscard);
    EXPECT_EQ(result.code, 0);
    EXPECT_EQ(result.output,
              "Arguments: [-o <out-prefix>] [-d <data-addr>] [-e <data-addr>] FILES...\n\n"
              "\t<out-prefix>\t is the output file path (without extension)\n"
              "\t<data-addr> \t is an integer number in C format\n\n"
              "\t<end-addr>  \t is an integer number in C format\n\n"
              "\t            \t (inputs are generated .h and .mco files with SX data)\n");
}

TEST(KoltapackProgramTest, AnErrorGoesToStandardErrorAndBecomesTheExitCode) {
    CScopedEnv variable(kVendorFolderVariable, PACK_STANDIN_VENDOR_DIR);
    // stdout is discarded and stderr piped, so output holds only the error line.
    const ProgramResult result =
        RunProgram({"notes.txt"}, platform::ChildStream::kDiscard, platform::ChildStream::kPipe);
    EXPECT_EQ(result.code, 8);
    EXPECT_EQ(result.output, "Error: unsupported input file type (notes.txt)\n");
}

TEST(PackOutputFileTest, ReplacesWholeOrLeavesTheOldFileAndNoLeftovers) {
    CTempFolder dir;
    const std::string file = dir / "out.h";
    WriteText(file, "old content");
    EXPECT_TRUE(ReplaceFile(file, "new"));
    EXPECT_EQ(ReadText(file), "new");
    std::filesystem::create_directory(dir / "in_the_way.bin");
    WriteText(dir / "in_the_way.bin/keep", "x");
    // A target that is a non-empty folder is refused, and the folder's contents stay as they were.
    EXPECT_FALSE(ReplaceFile(dir / "in_the_way.bin", "data"));
    // A missing parent folder is refused.
    EXPECT_FALSE(ReplaceFile(dir / "missing/out.h", "data"));
    EXPECT_EQ(ReadText(dir / "in_the_way.bin/keep"), "x");
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    // Exactly two entries remain, so no temporary file was left behind.
    EXPECT_EQ(entries, 2u);  // out.h and the folder: no temporary file left behind
}

TEST(PackErrorTest, CodesOutsideTheTableAreUnknown) {
    std::ostringstream err;
    // Codes 0 and 21 lie outside the table. Each returns -1 and prints "Error: unknown".
    EXPECT_EQ(ReportPackError(err, 21, {}), -1);
    EXPECT_EQ(ReportPackError(err, 0, {}), -1);
    EXPECT_EQ(err.str(), "Error: unknown\nError: unknown\n");
    // Several arguments are each put in parentheses and joined with commas.
    EXPECT_EQ(FormatPackError(7, {"a", "b"}), "Error: input already specified (a),(b)\n");
    EXPECT_EQ(FormatPackError(4, {}), "Error: missing command option { -p | -b }\n");
}

}  // namespace
}  // namespace pack
