// blipwave.exe under Wine against the Linux blipwave: the same command lines
// give the same files, byte for byte, and the same refusals.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tests/support/temp_folder.h"
#include "tests/windows/wine_prefix.h"

namespace {

using wine::CWinePrefix;
using wine::RunNative;
using wine::UnixLineEnds;
using wine::WindowsProgram;

// ORVANI_BIN_DIR must point at the Linux build's output folder when this is compiled.
std::string LinuxBlipwave() { return std::string(ORVANI_BIN_DIR) + "/blipwave"; }

// Every file of a folder (relative name to its bytes), in nested folders too.
std::map<std::string, std::string> FolderContent(const std::string& folder) {
    std::map<std::string, std::string> content;
    // Only regular files are collected, so folders alone never count; keys are paths relative to
    // the root, such as "sub/name.wav".
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        content[std::filesystem::relative(entry.path(), folder).string()] = bytes.str();
    }
    return content;
}

class BlipwaveWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ORVANI_REQUIRE_WINE();
        // A missing Windows executable fails each test with a hint on how to build it.
        ASSERT_TRUE(std::filesystem::exists(WindowsProgram("blipwave")))
            << WindowsProgram("blipwave") << " is missing: run make windows";
    }
};

TEST_F(BlipwaveWindowsTest, WritesTheSameWaveFilesAsTheLinuxBuild) {
    // The root is relative to the current folder; "sub/" and "tök" check
    // folders in the root and a UTF-8 name (the command line is read as
    // UTF-16 on Windows).
    const std::vector<std::vector<std::string>> commandLines = {
        {"4", "0", "15", "tok"},
        {"8", "200", "202", "tok"},
        {"8", "0", "1", "tok", "-r", "8000", "-u", "0", "-d", "20", "-a", "6"},
        {"4", "9", "9", "tok", "-rate", "88200", "-a", "40"},
        {"4", "3", "3", "sub/tok"},
        {"4", "1", "2", "tök"},
    };
    for (const auto& args : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(args));
        // Each program gets its own fresh folder, so both start from the same contents and their
        // whole folders can be compared.
        CTempFolder linuxFolder;
        CTempFolder windowsFolder;
        for (const CTempFolder* folder : {&linuxFolder, &windowsFolder}) {
            // The sub folder must exist because the "sub/tok" case writes into it and the program
            // does not create it.
            std::filesystem::create_directory(folder->File("sub"));
            // A file from an earlier run is replaced where the run writes it.
            std::ofstream(folder->File("tok_001.wav"), std::ios::binary) << "earlier";
        }
        std::vector<std::string> linuxArgv{LinuxBlipwave()};
        linuxArgv.insert(linuxArgv.end(), args.begin(), args.end());
        std::vector<std::string> windowsArgv{WindowsProgram("blipwave")};
        windowsArgv.insert(windowsArgv.end(), args.begin(), args.end());

        const wine::RunResult onLinux = RunNative(linuxArgv, linuxFolder.Path());
        const wine::RunResult onWindows = CWinePrefix::Shared().Run(windowsArgv, windowsFolder.Path());
        // The Linux run is the reference, so its failure stops this case; the Windows result is
        // only expected, so the file comparison still runs.
        ASSERT_EQ(onLinux.exitCode, 0) << onLinux.out << onLinux.err;
        EXPECT_EQ(onWindows.exitCode, 0) << onWindows.out << onWindows.err;
        const auto expected = FolderContent(linuxFolder.Path());
        EXPECT_FALSE(expected.empty());
        // Map equality compares names and bytes, so the preset tok_001.wav must be replaced, or
        // kept, in the same way by both builds.
        EXPECT_TRUE(FolderContent(windowsFolder.Path()) == expected) << "the files differ";
    }
}

TEST_F(BlipwaveWindowsTest, RefusesTheSameCommandLinesWithTheUsageAndExitCodeOne) {
    // Each line must be refused by both builds with exit code 1, the same usage text and no files
    // written.
    const std::vector<std::vector<std::string>> commandLines = {
        {},
        {"4", "3", "2", "tok"},
        {"6", "0", "1", "tok"},
        {"8", "0", "0", "tok", "-r", "88201"},
        {"8", "0", "0", "tok", "-u"},
    };
    for (const auto& args : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(args));
        CTempFolder folder;
        std::vector<std::string> linuxArgv{LinuxBlipwave()};
        linuxArgv.insert(linuxArgv.end(), args.begin(), args.end());
        std::vector<std::string> windowsArgv{WindowsProgram("blipwave")};
        windowsArgv.insert(windowsArgv.end(), args.begin(), args.end());

        const wine::RunResult onLinux = RunNative(linuxArgv, folder.Path());
        // Both runs share one folder because neither may write anything.
        const wine::RunResult onWindows = CWinePrefix::Shared().Run(windowsArgv, folder.Path());
        EXPECT_EQ(onLinux.exitCode, 1);
        EXPECT_EQ(onWindows.exitCode, 1);
        // The usage text is checked on the Linux output; the Windows output must then equal it
        // once its line ends are converted.
        EXPECT_NE(onLinux.out.find("<num_bits> must be 4 or 8."), std::string::npos);
        EXPECT_EQ(UnixLineEnds(onWindows.out), onLinux.out);
        EXPECT_TRUE(FolderContent(folder.Path()).empty());
    }
}

TEST_F(BlipwaveWindowsTest, AnUnwritableRootIsReportedWithExitCodeOne) {
    CTempFolder folder;
    // The missing subfolder is not created, so the very first output file cannot be opened.
    const std::vector<std::string> args{"4", "0", "0", "missing/tok"};
    std::vector<std::string> windowsArgv{WindowsProgram("blipwave")};
    windowsArgv.insert(windowsArgv.end(), args.begin(), args.end());
    const wine::RunResult onWindows = CWinePrefix::Shared().Run(windowsArgv, folder.Path());
    EXPECT_EQ(onWindows.exitCode, 1);
    // The leading newline requires the error to start on a line of its own.
    EXPECT_NE(UnixLineEnds(onWindows.out).find("\nError: unable to open missing/tok_000.wav for writing.\n"),
              std::string::npos)
        << onWindows.out;
    EXPECT_TRUE(FolderContent(folder.Path()).empty());
}

}  // namespace
