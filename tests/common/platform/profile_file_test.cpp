/*
 * Tests the INI-style profile functions against a hand-written Settings.ini that SetUp writes into
 * a fresh temporary folder for every test, so no state carries from one test to the next. Reads
 * check case-insensitive names, trimming, quote removal, length limits counted in characters,
 * defaults and integer parsing. Writes must change only the line or block they touch, reject any
 * name or value that cannot stay on one line, and leave the file as it was when the atomic replace
 * is interrupted or the folder cannot be made. Paths that are not regular files read as empty.
 */
#include "common/platform/profile_file.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

#include "common/platform/atomic_file.h"
#include "common/platform/last_error.h"
#include "tests/common/platform/temp_folder.h"

namespace {

using namespace platform;

// CRLF endings, a comment before any section, a value with a trailing blank, a quoted value, an
// empty value, a number followed by letters, a '#' comment line, a line without '=', and the
// section "settings" repeated later as "[SETTINGS]" after another section.
constexpr const char* kForeign =
    "; written by hand\r\n"
    "\r\n"
    "[settings]\r\n"
    "ComPort = ttyUSB0 \r\n"
    "Quoted=\"  spaced  \"\r\n"
    "Empty=\r\n"
    "Number= -42xyz\r\n"
    "Words=abc\r\n"
    "# a comment inside\r\n"
    "\r\n"
    "[Other]\r\n"
    "comport=elsewhere\r\n"
    "not a key line\r\n"
    "[SETTINGS]\r\n"
    "Late=1\r\n";

class ProfileFileTest : public ::testing::Test {
protected:
    // Stops the test when mkdtemp failed: an empty path would make the file path "/Settings.ini"
    // at the filesystem root.
    void SetUp() override {
        ASSERT_FALSE(folder.path().empty());
        TempFolder::WriteFile(file, kForeign);
    }
    TempFolder folder;
    // Members initialise in declaration order, so folder already holds its path when this
    // concatenation runs.
    std::string file = folder / "Settings.ini";
};

TEST_F(ProfileFileTest, ReadsValuesWithTheOriginalCallsRules) {
    struct Case {
        const char* section;
        const char* key;
        const char* defaultValue;
        std::size_t maxLength;
        const char* expected;
    };
    // Each case gives the section, key, default, length limit and expected result. "ComPort =
    // ttyUSB0 " loses the blanks on both sides of the value, and a present but empty key returns
    // "" rather than the default.
    const Case cases[] = {
        {"Settings", "comport", "*", kProfileNoLimit, "ttyUSB0"},  // any case, trimmed
        {"SETTINGS", "COMPORT", "*", 3, "tty"},                     // length limit
        {"Settings", "Quoted", "", kProfileNoLimit, "  spaced  "},  // one pair of quotes removed
        {"Settings", "Empty", "dflt", kProfileNoLimit, ""},         // present but empty
        {"Settings", "Missing", "dflt  ", kProfileNoLimit, "dflt"}, // default, trailing blanks cut
        {"Nowhere", "ComPort", "*", kProfileNoLimit, "*"},
        {"Other", "ComPort", "*", kProfileNoLimit, "elsewhere"},
        {"Settings", "Late", "", kProfileNoLimit, "1"},             // a repeated section counts too
        {"Settings", "# a comment inside", "none", kProfileNoLimit, "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(GetProfileString(file, c.section, c.key, c.defaultValue, c.maxLength), c.expected);
    }
    // A file that does not exist gives the default, just as a missing key does.
    EXPECT_EQ(GetProfileString(folder / "absent.ini", "Settings", "ComPort", "*", 259), "*");
    // Characters, not bytes: "é" is one character.
    ASSERT_TRUE(WriteProfileString(file, "Other", "Accent", "aéb"));
    // "aé" is three bytes in UTF-8, so a limit of 2 that returns it proves the limit counts code
    // points.
    EXPECT_EQ(GetProfileString(file, "Other", "Accent", "", 2), "aé");
}

TEST_F(ProfileFileTest, ReadsIntegersLikeTheOriginalCalls) {
    // " -42xyz" reads as -42: the leading blank and sign are accepted and parsing stops at the
    // first non-digit.
    EXPECT_EQ(GetProfileInt(file, "Settings", "Number", 7), -42);
    EXPECT_EQ(GetProfileInt(file, "Settings", "Words", 7), 0);  // present but no digits
    EXPECT_EQ(GetProfileInt(file, "Settings", "Missing", -1), -1);
    // Found in the later "[SETTINGS]" block, so the integer lookup also searches every block of a
    // repeated section.
    EXPECT_EQ(GetProfileInt(file, "Settings", "Late", -1), 1);
    ASSERT_TRUE(WriteProfileString(file, "Settings", "Huge", "99999999999999999999"));
    // Twenty nines do not wrap; they saturate at the largest 32-bit int.
    EXPECT_EQ(GetProfileInt(file, "Settings", "Huge", 0), 2147483647);
}

TEST_F(ProfileFileTest, ListsSectionsAndKeysOnce) {
    // Each section is named once, in file order, spelled as it first appears ("settings", not
    // "SETTINGS").
    EXPECT_EQ(GetProfileSectionNames(file), (std::vector<std::string>{"settings", "Other"}));
    // Keys come from both blocks of the repeated section; the comment line and the line without
    // '=' are not keys.
    EXPECT_EQ(GetProfileKeyNames(file, "Settings"),
              (std::vector<std::string>{"ComPort", "Quoted", "Empty", "Number", "Words", "Late"}));
    EXPECT_TRUE(GetProfileSectionNames(folder / "absent.ini").empty());
}

TEST_F(ProfileFileTest, WritingOneKeyKeepsEverythingElse) {
    // The existing "ComPort = ttyUSB0 " line in the first block is replaced and keeps its own key
    // spelling, but the blanks around '=' are not kept.
    ASSERT_TRUE(WriteProfileString(file, "SETTINGS", "COMPORT", "ttyACM1"));
    // A new key goes after the last key line of the first matching block, ahead of the trailing
    // comment and blank line.
    ASSERT_TRUE(WriteProfileInt(file, "Settings", "SplitPos", -1));
    // An unknown section is appended at the end of the file with its key.
    ASSERT_TRUE(WriteProfileString(file, "Fresh", "Key", "v"));
    // The rewritten file uses LF endings throughout, and lines that were not written keep their
    // exact text, such as "Number= -42xyz".
    EXPECT_EQ(TempFolder::ReadFile(file),
              "; written by hand\n"
              "\n"
              "[settings]\n"
              "ComPort=ttyACM1\n"
              "Quoted=\"  spaced  \"\n"
              "Empty=\n"
              "Number= -42xyz\n"
              "Words=abc\n"
              "SplitPos=-1\n"
              "# a comment inside\n"
              "\n"
              "[Other]\n"
              "comport=elsewhere\n"
              "not a key line\n"
              "[SETTINGS]\n"
              "Late=1\n"
              "[Fresh]\n"
              "Key=v\n");
}

TEST_F(ProfileFileTest, ValuesSurviveARoundTrip) {
    // Blanks at either end, quotes of both kinds, '=' and ';', the empty string and non-ASCII text
    // must all come back unchanged, so the reader's trimming and quote removal must exactly undo
    // whatever form the writer stores.
    for (const std::string value : {"plain", "  padded  ", "\"quoted\"", "'single'", "a=b;c", "", "ü€"}) {
        SCOPED_TRACE(value);
        ASSERT_TRUE(WriteProfileString(file, "Round", "Trip", value));
        EXPECT_EQ(GetProfileString(file, "Round", "Trip", "missing"), value);
    }
}

TEST_F(ProfileFileTest, DeletesKeysAndSections) {
    // Deletion looks the section up without regard to case.
    ASSERT_TRUE(DeleteProfileKey(file, "settings", "Words"));
    EXPECT_EQ(GetProfileString(file, "Settings", "Words", "gone"), "gone");
    // Both the "[settings]" and "[SETTINGS]" blocks go, since afterwards only "Other" is listed.
    ASSERT_TRUE(DeleteProfileSection(file, "settings"));
    EXPECT_EQ(GetProfileSectionNames(file), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(GetProfileString(file, "Other", "comport", ""), "elsewhere");
    // Deleting a key from a section that does not exist still reports success.
    EXPECT_TRUE(DeleteProfileKey(file, "Nowhere", "Nothing"));
}

TEST_F(ProfileFileTest, RefusesWhatCannotBeOneLineAndKeepsTheFile) {
    const std::string before = TempFolder::ReadFile(file);
    // Each pair would break the line format: '=' or a newline in the key, ']' in the section, an
    // empty section or key, or a key starting with ';' that would read back as a comment.
    const std::pair<std::string, std::string> bad[] = {
        {"Settings", "Key=Broken"}, {"Settings", "Key\nNext"}, {"Sec]tion", "Key"},
        {"", "Key"},                {"Settings", ""},           {"Settings", ";Key"},
    };
    for (const auto& [section, key] : bad) {
        SCOPED_TRACE(section + "/" + key);
        EXPECT_FALSE(WriteProfileString(file, section, key, "v"));
        EXPECT_EQ(LastError(), kErrorInvalidParameter);
    }
    // A newline in the value is refused too; only the return value is checked here, not the error
    // code.
    EXPECT_FALSE(WriteProfileString(file, "Settings", "Key", "line\n[Injected]"));
    // None of the refused writes touched the file.
    EXPECT_EQ(TempFolder::ReadFile(file), before);
}

// What is no regular file reads as nothing at once: a pipe never ends and a
// device may never end.
TEST_F(ProfileFileTest, SomethingThatIsNoRegularFileReadsAsNothing) {
    const std::string fifo = folder / "fifo.ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directories(folder / "folder.ini");
    for (const std::string& path : {fifo, folder / "folder.ini", std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        std::string content = "unchanged";
        // A pipe, a directory and a character device all fail at once with access denied, and the
        // output string is left as it was.
        EXPECT_FALSE(platform::ReadWholeFile(path, content));
        EXPECT_EQ(platform::LastError(), platform::kErrorAccessDenied);
        EXPECT_EQ(content, "unchanged");
        EXPECT_EQ(platform::GetProfileString(path, "Settings", "LangID", "none"), "none");
    }
}

TEST_F(ProfileFileTest, CreatesMissingFolders) {
    std::string nested = folder / "a/b/Settings.ini";
    // Both missing folders a and b are created; the new file holds only the one section and key,
    // with LF endings.
    ASSERT_TRUE(WriteProfileString(nested, "Settings", "LangID", "1040"));
    EXPECT_EQ(TempFolder::ReadFile(nested), "[Settings]\nLangID=1040\n");
}

TEST_F(ProfileFileTest, AWriteInterruptedBeforeTheRenameLeavesTheOldFile) {
    const std::string before = TempFolder::ReadFile(file);
    std::string seenTemp;
    {
        // The callback receives the temporary path after the new content is written and before the
        // rename; returning false makes the write fail there.
        ScopedAtomicWriteInterruption crash([&](const std::string& temp) {
            seenTemp = temp;
            // The new content is complete in the temporary file only.
            EXPECT_NE(TempFolder::ReadFile(temp).find("ComPort=ttyS9"), std::string::npos);
            return false;
        });
        EXPECT_FALSE(WriteProfileString(file, "Settings", "ComPort", "ttyS9"));
    }
    EXPECT_EQ(TempFolder::ReadFile(file), before);
    EXPECT_FALSE(seenTemp.empty());
    // The temporary file is removed after the refused rename, so nothing is left beside the
    // target.
    EXPECT_FALSE(std::filesystem::exists(seenTemp));
    // Folder holds only the settings file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), {}), 1);
}

TEST_F(ProfileFileTest, AnUnwritableFolderLosesTheSettingButNotTheFile) {
    // A file where the folder should be: the folders cannot be created.
    TempFolder::WriteFile(folder / "blocker", "x");
    // The file named blocker stands where a folder is needed, so creating the folders fails and
    // the write reports a nonzero error.
    EXPECT_FALSE(WriteProfileString(folder / "blocker/Settings.ini", "Settings", "Knob", "3"));
    EXPECT_NE(LastError(), 0u);
    // Nothing was stored, so the read gives the default 2.
    EXPECT_EQ(GetProfileInt(folder / "blocker/Settings.ini", "Settings", "Knob", 2), 2);
    EXPECT_EQ(TempFolder::ReadFile(folder / "blocker"), "x");
}

}  // namespace
