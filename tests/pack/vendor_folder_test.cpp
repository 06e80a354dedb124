/*
 * Tests how the vendor tool folder is found. FindVendorFolderInRegistry reads a text registry
 * export from a stream and picks one folder value. MapWindowsPath turns a Windows path into a path
 * inside a Wine prefix. FindVendorFolder combines the two with an environment variable: a
 * non-empty variable wins; otherwise the system.reg of WINEPREFIX, or of ~/.wine when WINEPREFIX
 * is unset, is read and its folder mapped. CScopedEnv changes the environment only for the block
 * it lives in, so each block sees the settings of the ones around it.
 */
#include "pack/vendor_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "pack_test_support.h"

namespace pack {
namespace {

using pack_test::CScopedEnv;
using pack_test::CTempFolder;
using pack_test::ReadText;
using pack_test::WriteText;

// The parser reads only from a stream, so the text is wrapped in one; nullopt means no key yielded
// a folder.
std::optional<std::string> FromRegistry(const std::string& text) {
    std::istringstream stream(text);
    return FindVendorFolderInRegistry(stream);
}

TEST(PackVendorRegistryTest, FirstKeyWithAFolderWins) {
    const std::string fixture = ReadText(std::string(PACK_FIXTURE_DIR) + "/system.reg");
    // An empty read means the fixture path given by the build is wrong, and every expectation
    // below would then fail for that reason alone.
    ASSERT_FALSE(fixture.empty());
    // QS5 has an empty value, so QS4 (value name in another case, expandable string) wins over FC.
    EXPECT_EQ(FromRegistry(fixture), std::optional<std::string>("C:\\Program Files\\Sensory\\QuickSynthesis4"));

    // One character over kMaxVendorFolderLength, so the case using it must give no folder rather
    // than a cut value.
    const std::string long_value(kMaxVendorFolderLength + 1, 'x');
    const struct {
        std::string text;
        std::optional<std::string> folder;
    } cases[] = {
        {"[Software\\\\Sensory\\\\FC] 1\n\"folder\"=\"C:\\\\FC\"\n", "C:\\FC"},
        // A 64-bit prefix keeps the 32-bit installer's keys in the 32-bit view.
        {"[Software\\\\Sensory\\\\QS4]\n\"folder\"=\"N4\"\n[Software\\\\Wow6432Node\\\\Sensory\\\\QS4]\n\"folder\"=\"W4\"\n"
         "[Software\\\\Wow6432Node\\\\Sensory\\\\FC]\n\"folder\"=\"W\"\n",
         "W4"},
        {"[SOFTWARE\\\\SENSORY\\\\QS5]\r\n\"folder\"=\"D:\\\\Caf\\xe9 \\\"x\\\"\"\r\n", "D:\\Caf\xc3\xa9 \"x\""},
        {"[Software\\\\Sensory\\\\QS5]\n\"folder\"=dword:00000001\n[Software\\\\Sensory\\\\FC]\n\"folder\"=\"F\"\n", "F"},
        {"[Software\\\\Sensory\\\\QS5]\n\"folder\"=\"" + long_value + "\"\n", std::nullopt},
        {"[Software\\\\Sensory\\\\QS5\\\\Sub]\n\"folder\"=\"C:\\\\no\"\n", std::nullopt},
        {"\"folder\"=\"C:\\\\outside any key\"\n", std::nullopt},
        {"", std::nullopt},
    };
    // A non-string value is skipped and the next key tried, a subkey of a known key does not
    // count, a value before any key header is ignored, and empty text gives nullopt.
    for (const auto& c : cases) EXPECT_EQ(FromRegistry(c.text), c.folder) << c.text;
}

TEST(PackVendorRegistryTest, WindowsPathsMapIntoThePrefix) {
    CTempFolder prefix;
    // The folders on disk are spelled differently from the Windows paths, so mapping must match
    // existing components without regard to case and keep the on-disk spelling.
    std::filesystem::create_directories(prefix / "drive_c/Program Files/SENSORY/QuickSynthesis4/bin");
    const struct {
        const char* windows;
        std::string mapped;
    } cases[] = {
        {"C:\\Program Files\\Sensory\\QuickSynthesis4", prefix / "drive_c/Program Files/SENSORY/QuickSynthesis4"},
        {"c:\\program files\\sensory\\quicksynthesis4\\", prefix / "drive_c/Program Files/SENSORY/QuickSynthesis4"},
        {"C:\\Missing\\Folder", prefix / "drive_c/Missing/Folder"},
        {"D:\\Tools", prefix / "dosdevices/d:/Tools"},
        {"/opt/sensory", "/opt/sensory"},
    };
    // A missing folder keeps the given spelling, a trailing backslash is dropped, other drives go
    // through dosdevices with a lower-case letter, and a path that is already POSIX comes back
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(MapWindowsPath(c.windows, prefix.path()), c.mapped) << c.windows;
}

TEST(PackVendorFolderTest, VariableFirstThenTheWinePrefix) {
    CTempFolder home;
    const std::string prefix = home / ".wine";
    std::filesystem::create_directories(prefix + "/drive_c/Program Files/Sensory/QuickSynthesis4");
    WriteText(prefix + "/system.reg", ReadText(std::string(PACK_FIXTURE_DIR) + "/system.reg"));
    const std::string installed = prefix + "/drive_c/Program Files/Sensory/QuickSynthesis4";

    // HOME is redirected so that the default prefix, ~/.wine, is the one just built in the
    // temporary folder.
    CScopedEnv home_variable("HOME", home.path());
    {
        CScopedEnv variable(kVendorFolderVariable, "/somewhere/vendor");
        EXPECT_EQ(FindVendorFolder(), std::optional<std::string>("/somewhere/vendor"));
    }
    // With the variable unset for the rest of the test, only the Wine prefix can supply the
    // folder.
    CScopedEnv variable(kVendorFolderVariable, std::nullopt);
    {
        CScopedEnv wine_prefix("WINEPREFIX", std::nullopt);
        EXPECT_EQ(FindVendorFolder(), std::optional<std::string>(installed));  // ~/.wine
    }
    {
        CScopedEnv wine_prefix("WINEPREFIX", prefix);
        // An empty variable counts as unset, so the search falls through to the prefix.
        CScopedEnv empty(kVendorFolderVariable, "");
        EXPECT_EQ(FindVendorFolder(), std::optional<std::string>(installed));
    }
    {
        CScopedEnv wine_prefix("WINEPREFIX", home / "no-prefix");
        // A prefix with no system.reg yields no folder at all rather than an error.
        EXPECT_EQ(FindVendorFolder(), std::nullopt);
    }
}

}  // namespace
}  // namespace pack
