/*
 * Tests CProgramSettings, which is built from a program path and a per-user settings folder and
 * derives from them the program folder, data folder, configuration file and settings file. Each
 * test gets a temporary tree holding the program path at bin/orvanidesk and a user folder under
 * config, and builds fresh objects through Make so that a second object acts like a restarted
 * program. The tests cover folder choice and fallbacks, defaults and the names and formats of the
 * keys written, range checks on stored values, window placement parsing, discovery and selection
 * of interface language files, per-board lookups in the configuration file, and finally the
 * Config.ini shipped in the source tree.
 */
#include "common/platform/program_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "common/platform/profile_file.h"
#include "tests/common/platform/temp_folder.h"

namespace {

using namespace platform;

class ProgramSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(folder.path().empty()); }
    // Each call builds an independent object on the same files, so a second call stands in for a
    // restart that reads what the first one wrote.
    CProgramSettings Make() { return CProgramSettings(program, folder / "config/Kolta/Orvani Desk"); }

    TempFolder folder;
    // The program file itself is never created; only its path is used to find the folders.
    std::string program = folder / "bin/orvanidesk";
};

TEST_F(ProgramSettingsTest, PathsFollowTheProgramAndCreateTheSettingsFolders) {
    CProgramSettings settings = Make();
    EXPECT_EQ(settings.ProgramFolder(), folder / "bin");
    // Neither bin/data nor an installed share folder exists here, so the data folder falls back to
    // "data" beside the program.
    EXPECT_EQ(settings.DataFolder(), folder / "bin/data");
    EXPECT_EQ(settings.ConfigFilePath(), folder / "bin/data/Config.ini");
    EXPECT_EQ(settings.SettingsFilePath(), folder / "config/Kolta/Orvani Desk/Settings.ini");
    // Building the object creates the whole user settings folder chain.
    EXPECT_TRUE(std::filesystem::is_directory(folder / "config/Kolta/Orvani Desk"));
}

TEST_F(ProgramSettingsTest, WithoutAUserFolderTheSettingsGoBesideTheProgram) {
    // With an empty user folder the settings file is the program path with ".ini" appended.
    EXPECT_EQ(CProgramSettings(folder / "bin/orvanidesk", "").SettingsFilePath(), folder / "bin/orvanidesk.ini");
    // A trailing ".exe" is replaced, not kept, so both program names give the same settings file.
    EXPECT_EQ(CProgramSettings(folder / "bin/orvanidesk.exe", "").SettingsFilePath(),
              folder / "bin/orvanidesk.ini");
    // A folder that cannot be created (a file is in the way) counts as none.
    TempFolder::WriteFile(folder / "blocked", "");
    // Creating blocked/Kolta fails because blocked is a file, so the object acts as if no user
    // folder was given.
    EXPECT_EQ(CProgramSettings(program, folder / "blocked/Kolta").SettingsFilePath(), folder / "bin/orvanidesk.ini");
}

TEST_F(ProgramSettingsTest, MissingKeysGiveTheirDefaults) {
    CProgramSettings settings = Make();
    // No placement is stored, so nothing is returned.
    EXPECT_FALSE(settings.LoadWindowPlacement());
    EXPECT_EQ(settings.LoadSplitterPosition(), -1);
    EXPECT_EQ(settings.LoadLanguageId(), 1033);
    EXPECT_EQ(settings.LoadComPort(), "*");
    EXPECT_EQ(settings.GetRecognitionLanguage(), 0);
    EXPECT_EQ(settings.GetKnob(), 2);
    EXPECT_EQ(settings.GetLevel(), 2);
    EXPECT_EQ(settings.GetMicDistance(), 1);
    EXPECT_EQ(settings.GetTrailingSilence(), 12);
    EXPECT_EQ(settings.GetFastRecognition(), 0);
    // None of the loads above created the settings file.
    EXPECT_FALSE(std::filesystem::exists(settings.SettingsFilePath()));  // reading writes nothing
}

TEST_F(ProgramSettingsTest, KeysAreWrittenInDecimalUnderSettings) {
    CProgramSettings settings = Make();
    // Each call writes one key under [Settings] in decimal; keys appear in the file in the order
    // they were first written.
    ASSERT_TRUE(settings.SaveSplitterPosition(230));
    ASSERT_TRUE(settings.StoreComPort("ttyUSB1"));
    ASSERT_TRUE(settings.SetRecognitionLanguage(3));
    ASSERT_TRUE(settings.SetKnob(4));
    ASSERT_TRUE(settings.SetLevel(5));
    ASSERT_TRUE(settings.SetMicDistance(0));
    ASSERT_TRUE(settings.SetTrailingSilence(31));
    // true is stored as 1.
    ASSERT_TRUE(settings.SetFastRecognition(true));
    EXPECT_EQ(TempFolder::ReadFile(settings.SettingsFilePath()),
              "[Settings]\nSplitPos=230\nComPort=ttyUSB1\nLangVR=3\nKnob=4\nLevel=5\nMicDist=0\n"
              "TrailSil=31\nFastSDV=1\n");
    // A new object reads the values back from the file, not from memory.
    CProgramSettings again = Make();
    EXPECT_EQ(again.LoadSplitterPosition(), 230);
    EXPECT_EQ(again.LoadComPort(), "ttyUSB1");
    EXPECT_EQ(again.GetRecognitionLanguage(), 3);
    EXPECT_EQ(again.GetTrailingSilence(), 31);
    EXPECT_EQ(again.GetFastRecognition(), 1);
}

TEST_F(ProgramSettingsTest, OutOfRangeRecognitionValuesAreUsedAsTheirDefaults) {
    CProgramSettings settings = Make();
    // TrailSil outside 0 to 31 reads as the default 12; "x" has no digits and parses as 0, which
    // is in range and kept.
    const std::pair<const char*, int> trailing[] = {{"-1", 12}, {"32", 12}, {"0", 0}, {"x", 0}};
    for (const auto& [stored, used] : trailing) {
        // The write results are not checked; a failed write would surface in the expectation that
        // follows.
        WriteProfileString(settings.SettingsFilePath(), "Settings", "TrailSil", stored);
        EXPECT_EQ(settings.GetTrailingSilence(), used) << stored;
    }
    // FastSDV values other than 0 or 1 read as 0.
    const std::pair<const char*, int> fast[] = {{"2", 0}, {"-1", 0}, {"1", 1}};
    for (const auto& [stored, used] : fast) {
        WriteProfileString(settings.SettingsFilePath(), "Settings", "FastSDV", stored);
        EXPECT_EQ(settings.GetFastRecognition(), used) << stored;
    }
}

TEST_F(ProgramSettingsTest, WindowPlacementComesBackAsANormalWindow) {
    CProgramSettings settings = Make();
    // A maximised window: show command 3, restore-to-maximised flag, a minimised position.
    ASSERT_TRUE(settings.SaveWindowPlacement({10, 20, 810, 620, 3, 2, -32000, -32000}));
    // Eight comma-separated decimals are stored, with the fifth field reset to 1 and the last
    // three to 0, so a saved maximised window comes back as a normal one at its saved rectangle.
    EXPECT_EQ(GetProfileString(settings.SettingsFilePath(), "Settings", "MainWndPos", ""),
              "10,20,810,620,1,0,0,0");
    EXPECT_EQ(settings.LoadWindowPlacement(), (WindowPlacement{10, 20, 810, 620, 1, 0, 0, 0}));

    // Refused: no commas, only seven fields, a field that is not a number, ';' as separator, and a
    // value beyond the int range.
    const char* broken[] = {"*", "1,2,3,4,5,6,7", "1,2,3,4,5,6,7,x", "1;2;3;4;5;6;7;8", "99999999999,2,3,4,5,6,7,8"};
    for (const char* text : broken) {
        WriteProfileString(settings.SettingsFilePath(), "Settings", "MainWndPos", text);
        EXPECT_FALSE(settings.LoadWindowPlacement()) << text;
    }
    // A blank after a comma is accepted.
    WriteProfileString(settings.SettingsFilePath(), "Settings", "MainWndPos", "-5, 6,7,8,1,0,0,0");
    EXPECT_EQ(settings.LoadWindowPlacement(), (WindowPlacement{-5, 6, 7, 8, 1, 0, 0, 0}));
}

TEST_F(ProgramSettingsTest, InterfaceLanguagesAreFoundBesideTheProgram) {
    // Only "orvanidesk-" names ending in ".qm" whose part after the dash starts with digits can
    // qualify; 9999 is left out as well, so three languages remain: 1031, 1040 and 2057.
    for (const char* name : {"orvanidesk-1040.qm", "orvanidesk-1031.qm", "orvanidesk-9999.qm", "orvanidesk-abc.qm",
                             "orvanidesk-.qm", "orvanidesk-1036.txt", "other-1034.qm", "orvanidesk-2057x.qm"}) {
        // operator/ returns a std::string, so the rest of the path is added by plain
        // concatenation.
        TempFolder::WriteFile(folder / "bin" + "/" + name, "");
    }
    CProgramSettings settings = Make();
    settings.DiscoverInterfaceLanguages();
    const auto& languages = settings.InterfaceLanguages();
    // The languages are ordered by number, which is why German (1031) comes before Italian (1040).
    ASSERT_EQ(languages.size(), 3u);
    EXPECT_EQ(languages[0].lcid, 1031);
    EXPECT_EQ(languages[0].englishName, "German");
    EXPECT_EQ(languages[0].path, folder / "bin/orvanidesk-1031.qm");
    EXPECT_EQ(languages[1].englishName, "Italian");
    EXPECT_EQ(languages[2].lcid, 2057);  // leading digits only
    EXPECT_EQ(languages[2].englishName, "English");

    // No language is selected until SelectInterfaceLanguage succeeds.
    EXPECT_EQ(settings.CurrentInterfaceLanguage(), -1);
    // The stored LangID is missing, so the default 1033 is looked up, and no file has that number.
    EXPECT_EQ(settings.InterfaceLanguageToLoad(), -1);  // 1033 has no file
    // Index 1 is Italian; selecting it stores LangID=1040.
    EXPECT_TRUE(settings.SelectInterfaceLanguage(1));
    EXPECT_EQ(settings.CurrentInterfaceLanguage(), 1);
    EXPECT_EQ(settings.LoadLanguageId(), 1040);
    // Index 3 is past the end: the call fails and the selection stays at 1.
    EXPECT_FALSE(settings.SelectInterfaceLanguage(3));
    EXPECT_EQ(settings.CurrentInterfaceLanguage(), 1);

    CProgramSettings restarted = Make();
    restarted.DiscoverInterfaceLanguages();
    // The new object reads LangID=1040 and finds it at index 1 of the same sorted list.
    EXPECT_EQ(restarted.InterfaceLanguageToLoad(), 1);
}

// An installed program (PREFIX/bin) has no data folder beside it: it uses
// PREFIX/share/orvani-desk and the interface languages in its "translations".
TEST_F(ProgramSettingsTest, AnInstalledProgramFindsTheInstalledDataFolderAndLanguages) {
    // No bin/data exists, but the share folder beside bin does, so it becomes the data folder.
    TempFolder::WriteFile(folder / "share/orvani-desk/Config.ini", "[Arduino]\nTemplate=a|b|c|d\n");
    TempFolder::WriteFile(folder / "share/orvani-desk/translations/orvanidesk-1040.qm", "");
    TempFolder::WriteFile(folder / "share/orvani-desk/translations/orvanidesk-1031.qm", "");
    CProgramSettings settings = Make();
    EXPECT_EQ(settings.DataFolder(), folder / "share/orvani-desk");
    EXPECT_EQ(settings.ConfigFilePath(), folder / "share/orvani-desk/Config.ini");
    EXPECT_EQ(settings.ConfigSections(), (std::vector<std::string>{"Arduino"}));
    settings.DiscoverInterfaceLanguages();
    ASSERT_EQ(settings.InterfaceLanguages().size(), 2u);
    // Languages from the translations folder are ordered by number as well.
    EXPECT_EQ(settings.InterfaceLanguages()[0].path, folder / "share/orvani-desk/translations/orvanidesk-1031.qm");
    EXPECT_EQ(settings.InterfaceLanguages()[1].englishName, "Italian");
}

// The build tree (and any unpacked copy) keeps its own files even where an
// installed tree lies beside it: the data folder beside the program wins, and
// a language beside the program hides the installed file of that language.
TEST_F(ProgramSettingsTest, TheDataFolderAndLanguagesBesideTheProgramComeFirst) {
    // bin/data exists, so it is chosen over the installed share folder.
    std::filesystem::create_directories(folder / "bin/data");
    TempFolder::WriteFile(folder / "share/orvani-desk/Config.ini", "");
    // 1040 exists both beside the program and in data/translations; only the file beside the
    // program is listed.
    TempFolder::WriteFile(folder / "bin/orvanidesk-1040.qm", "");
    TempFolder::WriteFile(folder / "bin/data/translations/orvanidesk-1040.qm", "");
    TempFolder::WriteFile(folder / "bin/data/translations/orvanidesk-1031.qm", "");
    CProgramSettings settings = Make();
    EXPECT_EQ(settings.DataFolder(), folder / "bin/data");
    EXPECT_EQ(settings.ConfigFilePath(), folder / "bin/data/Config.ini");
    settings.DiscoverInterfaceLanguages();
    const auto& languages = settings.InterfaceLanguages();
    ASSERT_EQ(languages.size(), 2u);
    EXPECT_EQ(languages[0].path, folder / "bin/orvanidesk-1040.qm");
    EXPECT_EQ(languages[1].path, folder / "bin/data/translations/orvanidesk-1031.qm");
}

TEST_F(ProgramSettingsTest, ConfigurationFileGivesBridgeAndTemplatePerBoard) {
    CProgramSettings settings = Make();
    // The template field has four parts separated by '|', and MRC3024 has a 300-character bridge
    // and no template.
    TempFolder::WriteFile(settings.ConfigFilePath(),
                          "[BASIC Stamp 2]\nBridge=bridge.bs2\nTemplate=stamp.tpl|bs2|Stamp^*.bs2^|' %c%c\n"
                          "[MRC3024]\nBridge=" + std::string(300, 'b') + "\n");
    EXPECT_EQ(settings.ConfigSections(), (std::vector<std::string>{"BASIC Stamp 2", "MRC3024"}));
    // Board section names are matched without regard to case.
    EXPECT_EQ(settings.GetBridge("basic stamp 2"), "bridge.bs2");
    EXPECT_EQ(settings.GetTemplate("BASIC Stamp 2"), "stamp.tpl|bs2|Stamp^*.bs2^|' %c%c");
    // A long value is cut to 259 characters.
    EXPECT_EQ(settings.GetBridge("MRC3024").size(), 259u);
    EXPECT_EQ(settings.GetTemplate("MRC3024"), "");
    // Unknown boards and missing keys give empty strings, not an error.
    EXPECT_EQ(settings.GetBridge("Unknown board"), "");
}

}  // namespace

namespace {

// The configuration file that ships: every section's keys read back within
// their length limits, and every template has its four fields.
TEST(ShippedConfigTest, EveryBoardSectionIsReadable) {
    // ORVANI_SOURCE_DIR comes from the build; the test reads the data folder of the source tree
    // itself.
    const std::string file = std::string(ORVANI_SOURCE_DIR) + "/data/Config.ini";
    // A program path at the source root with no user folder makes data/Config.ini of the source
    // tree the configuration file.
    CProgramSettings settings(ORVANI_SOURCE_DIR "/orvanidesk", "");
    ASSERT_EQ(settings.ConfigFilePath(), file);
    auto sections = settings.ConfigSections();
    ASSERT_FALSE(sections.empty());
    for (const auto& section : sections) {
        SCOPED_TRACE(section);
        std::string templateLine = settings.GetTemplate(section);
        ASSERT_FALSE(templateLine.empty());
        // Exactly three separators means four fields.
        EXPECT_EQ(std::count(templateLine.begin(), templateLine.end(), '|'), 3);
        // Each template must stay below 520 characters.
        EXPECT_LT(templateLine.size(), 520u);
    }
    EXPECT_EQ(settings.GetBridge("Arduino"), "");
    // No compiled bridge ships for the controller: the user gets the
    // manual-download warning, not an offer of a file that is not there.
    EXPECT_EQ(settings.GetBridge("MRC3024"), "");
}

}  // namespace
