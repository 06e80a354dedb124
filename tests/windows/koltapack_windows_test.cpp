// koltapack.exe under Wine against the Linux koltapack: the vendor folder is
// found through the prefix's registry, the vendor tools' stand-ins are run
// directly, and the outputs are the Linux build's, byte for byte.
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

const std::string kKeyRoot = "HKEY_LOCAL_MACHINE\\SOFTWARE\\Sensory\\";

// The demo custom data: a sound table and a grammar, and a model file.
const std::string kDemoHeader =
    "extern far cdata SNDTBL_demo;\n"
    "#define SND_Hello 0\n"
    "extern far cdata nn_trig_go;\n"
    "extern far cdata gsearch_trig_go;\n"
    "#define G_trig_go_nota (1)\n"
    "#define G_trig_go_robot2 (2)\n";

// Binary mode keeps every byte as given, with no line-end translation; the temporary stream closes
// at the end of the statement, and a failed open goes unreported.
void WriteFile(const std::string& path, const std::string& content) {
    std::ofstream(path, std::ios::binary) << content;
}

// Maps each regular file directly in the folder to its bytes; subfolders are skipped and not
// descended into. Keying by name makes two folders comparable regardless of listing order.
std::map<std::string, std::string> FolderContent(const std::string& folder) {
    std::map<std::string, std::string> content;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        content[entry.path().filename().string()] = bytes.str();
    }
    return content;
}

// A folder with the demo inputs; every path on the command line is relative
// to it, so the outputs of both builds can be compared whole.
void WriteDemoInputs(const CTempFolder& folder) {
    WriteFile(folder.File("demo.h"), kDemoHeader);
    std::string model = "demo model bytes ";
    // The values run past 127; with the usual wrap to 8 bits, i = 38 gives 266, which becomes 10,
    // a line feed, so any text-mode write in either build would change this file.
    for (int i = 0; i < 40; ++i) model += static_cast<char>(i * 7);
    WriteFile(folder.File("demo.mco"), model);
    WriteFile(folder.File("second.mco"), std::string(300, 'M'));
}

// Every input and output path here is relative, so the same arguments work unchanged in the Linux
// and the Windows folder.
const std::vector<std::string> kDemoArguments = {"-o",      "out",      "-d",        "0x30000", "-e",
                                                 "0xEFFFF", "demo.h",   "demo.mco",  "second.mco"};

class KoltapackWindowsTest : public ::testing::Test {
protected:
    // Keys left by an earlier run would otherwise decide which vendor folder is used.
    void SetUp() override {
        ORVANI_REQUIRE_WINE();
        ASSERT_TRUE(std::filesystem::exists(WindowsProgram("koltapack")))
            << WindowsProgram("koltapack") << " is missing: run make windows";
        ASSERT_TRUE(std::filesystem::exists(std::string(WINDOWS_STANDIN_VENDOR_DIR) + "/bin/mkexe.exe"));
        ClearKeys();
    }
    void TearDown() override {
        // TearDown runs even when SetUp stopped early, so the registry is only touched when the
        // shared prefix reports itself usable.
        if (CWinePrefix::Shared().Usable()) ClearKeys();
    }
    static void ClearKeys() {
        // The result of each delete is ignored: a key that is not there is the usual case.
        for (const char* product : {"QS5", "QS4", "FC"})
            CWinePrefix::Shared().Run({"reg", "delete", kKeyRoot + product, "/f"});
    }
    static void Register(const std::string& product, const std::string& folder) {
        // A failed assertion returns from Register only; the caller carries on, but the test is
        // already marked failed.
        ASSERT_TRUE(CWinePrefix::Shared().AddRegistryValue(kKeyRoot + product, "folder", folder));
    }
    static wine::RunResult RunWindows(const std::vector<std::string>& arguments, const std::string& folder) {
        std::vector<std::string> argv{WindowsProgram("koltapack")};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // The folder is the working directory, which resolves the relative paths of the arguments.
        return CWinePrefix::Shared().Run(argv, folder);
    }
    static wine::RunResult RunLinux(const std::vector<std::string>& arguments, const std::string& folder,
                                    const std::string& vendorFolder) {
        std::vector<std::string> argv{KOLTAPACK_PROGRAM};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        // The Linux build gets its vendor folder from this variable, not from a registry.
        return RunNative(argv, folder, {{"KOLTAPACK_VENDOR_DIR", vendorFolder}});
    }
    static std::string WindowsVendorFolder() { return CWinePrefix::WindowsPath(WINDOWS_STANDIN_VENDOR_DIR); }
};

TEST_F(KoltapackWindowsTest, BuildsTheDemoDataLikeTheLinuxBuild) {
    Register("QS5", WindowsVendorFolder());
    CTempFolder linuxFolder;
    CTempFolder windowsFolder;
    WriteDemoInputs(linuxFolder);
    WriteDemoInputs(windowsFolder);

    // Both builds get identical inputs in separate folders, so their outputs can be compared file
    // by file.
    const wine::RunResult onLinux = RunLinux(kDemoArguments, linuxFolder.Path(), LINUX_STANDIN_VENDOR_DIR);
    const wine::RunResult onWindows = RunWindows(kDemoArguments, windowsFolder.Path());
    ASSERT_EQ(onLinux.exitCode, 0) << onLinux.err;
    EXPECT_EQ(onWindows.exitCode, 0) << onWindows.out << onWindows.err;

    const auto expected = FolderContent(linuxFolder.Path());
    const auto actual = FolderContent(windowsFolder.Path());
    // Without these three outputs the comparison below could pass on almost nothing.
    ASSERT_TRUE(expected.count("out.hex") && expected.count("out.bin") && expected.count("out.h"));
    for (const auto& [name, bytes] : expected) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(actual.count(name));
        EXPECT_TRUE(actual.at(name) == bytes) << "differs";
    }
    // The loop only visits the Linux files, so this catches extra files in the Windows folder.
    EXPECT_EQ(actual.size(), expected.size());
}

TEST_F(KoltapackWindowsTest, TheFirstInstallationKeyWithAFolderWins) {
    // A folder without the tools makes the run fail with error 14, so a
    // success shows which key was used.
    const std::string noTools = CWinePrefix::WindowsPath("/nonexistent/vendor");
    struct Case {
        std::map<std::string, std::string> keys;
        int exitCode;
    };
    // Keys are tried as QS5, QS4, FC: in the second case QS5 names a folder without tools and
    // still wins over QS4, so the run ends with 14.
    const Case cases[] = {
        {{{"QS5", WindowsVendorFolder()}, {"QS4", noTools}, {"FC", noTools}}, 0},
        {{{"QS5", noTools}, {"QS4", WindowsVendorFolder()}}, 14},
        {{{"QS5", ""}, {"QS4", WindowsVendorFolder()}}, 0},  // an empty value names none
        {{{"FC", WindowsVendorFolder()}}, 0},
        {{}, 1},  // no installation at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.keys));
        // Each case starts from no keys, so one case's registration cannot leak into the next.
        ClearKeys();
        for (const auto& [product, folder] : c.keys) Register(product, folder);
        CTempFolder folder;
        WriteDemoInputs(folder);
        const wine::RunResult run = RunWindows(kDemoArguments, folder.Path());
        EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
        if (c.exitCode == 1) {
            // rfind from position 0 only matches at the start, so this checks that the error text
            // begins with "Error: ".
            EXPECT_EQ(UnixLineEnds(run.err).rfind("Error: ", 0), 0u) << run.err;
        }
    }
}

TEST_F(KoltapackWindowsTest, ErrorsMatchTheLinuxBuild) {
    Register("QS5", WindowsVendorFolder());
    const std::vector<std::vector<std::string>> commandLines = {
        {},                                          // usage, exit 0
        {"-d", "0x30000", "-e", "0xEFFFF", "missing.h"},
        {"-o", "out", "@missing.rsp"},
        {"-x", "demo.h"},
    };
    for (const auto& arguments : commandLines) {
        SCOPED_TRACE(::testing::PrintToString(arguments));
        CTempFolder linuxFolder;
        CTempFolder windowsFolder;
        WriteDemoInputs(linuxFolder);
        WriteDemoInputs(windowsFolder);
        const wine::RunResult onLinux = RunLinux(arguments, linuxFolder.Path(), LINUX_STANDIN_VENDOR_DIR);
        const wine::RunResult onWindows = RunWindows(arguments, windowsFolder.Path());
        EXPECT_EQ(onWindows.exitCode, onLinux.exitCode);
        // Only the Windows output needs its line ends converted before it is compared with the
        // Linux text.
        EXPECT_EQ(UnixLineEnds(onWindows.out), onLinux.out);
        EXPECT_EQ(UnixLineEnds(onWindows.err), onLinux.err);
    }
}

}  // namespace
