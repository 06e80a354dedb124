/*
 * Checks the command file format and its import and export against a simulated module.
 * CheckCommandFile is run on a table of texts that pins down what a file must hold; the other
 * tests drive ExportCommandFile and ImportCommandFile through a SimSession, which connects, reads
 * the module into the store, and records the bytes sent to the module and the last message shown.
 * Import is expected to refuse a bad file before sending anything, then resize groups and restore
 * labels, training and data; a failed export puts its partial result beside an earlier file rather
 * than over it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desk/model/command_file.h"
#include "sim_session.h"

namespace {

using namespace model;

// Expected whenever a file is refused as a whole, including one listing only empty groups.
constexpr const char* kInvalid = "Invalid command file format or empty file!";
constexpr const char* kDataFailed = "Failed to import command data.\n\nImport may be incomplete!";

std::string ReadFile(const std::string& path) {
    // Binary mode keeps CR bytes, so the exact export text can be compared.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// 516 hexadecimal digits, the exact length a data line must have; the digit can be changed to
// check which data arrived.
std::string Digits(char c = 'A') { return std::string(516, c); }

// A valid file body for one group.
std::string GroupLines(int group, int count, char digit = '5') {
    // Writes the header, then commands 0 to count - 1 in order, each with a full data line; a
    // count of 0 gives a header alone.
    std::string text = "Group " + std::to_string(group) + " : " + std::to_string(count) + "\n";
    for (int i = 0; i < count; ++i) text += "Command " + std::to_string(i) + " : " + Digits(digit) + "\n";
    return text;
}

bool Check(const std::string& text) {
    std::istringstream in(text);
    // The command total the check gives back is not looked at here.
    int total = 0;
    return CheckCommandFile(in, total);
}

TEST(CommandFileReader, Rules) {
    struct Case {
        const char* name;
        std::string text;
        bool valid;
    };
    // Together the rows say: groups run 0 to 16, counts up to 31, every index below the count must
    // appear before the next group or the end, in any order and possibly repeated, at least one
    // command is needed, unknown lines and text after the data are skipped, and numbers beyond int
    // are refused rather than wrapped.
    const Case cases[] = {
        {"one group with two commands", GroupLines(1, 2), true},
        {"only empty groups", GroupLines(0, 0) + GroupLines(1, 0), false},
        {"empty file", "", false},
        {"a missing index", "Group 3 : 2\nCommand 0 : " + Digits() + "\n", false},
        {"indexes in any order, repeated", "Group 3 : 2\nCommand 1 : " + Digits() + "\nCommand 0 : " + Digits() +
                                               "\nCommand 1 : " + Digits() + "\n", true},
        {"count 32", "Group 1 : 32\n", false},
        {"count 31 listed in full", GroupLines(1, 31), true},
        {"group 17", GroupLines(17, 1), false},
        {"index at the count", "Group 1 : 1\nCommand 1 : " + Digits() + "\n", false},
        {"command before any group", "Command 0 : " + Digits() + "\n" + GroupLines(1, 1), false},
        {"foreign lines between known ones", "; exported by hand\n" + GroupLines(2, 1) + "# end\n", true},
        {"lower-case digits", GroupLines(2, 1, 'a'), true},
        {"CR LF line ends", "Group 1 : 1\r\nCommand 0 : " + Digits() + "\r\n", true},
        {"a group left incomplete before the next", "Group 1 : 2\nCommand 0 : " + Digits() + "\n" + GroupLines(2, 1),
         false},
        // Numbers beyond int do not wrap round into valid ones.
        {"group 2^32 + 4", "Group 4294967300 : 1\nCommand 0 : " + Digits() + "\n", false},
        {"count 2^32 + 1", "Group 1 : 4294967297\nCommand 0 : " + Digits() + "\n", false},
        {"command 2^32", "Group 1 : 1\nCommand 4294967296 : " + Digits() + "\nCommand 0 : " + Digits() + "\n", false},
        {"group -2^32 + 1", "Group -4294967295 : 1\nCommand 0 : " + Digits() + "\n", false},
        // Every data line carries exactly 516 hexadecimal digits.
        {"a G in the data", "Group 1 : 1\nCommand 0 : " + Digits().replace(100, 1, "G") + "\n", false},
        {"515 digits", "Group 1 : 1\nCommand 0 : " + Digits().substr(1) + "\n", false},
        {"517 digits", "Group 1 : 1\nCommand 0 : " + Digits() + "A\n", false},
        {"a comment after the data", "Group 1 : 1\nCommand 0 : " + Digits() + " ; ok\n", true},
    };
    for (const Case& c : cases) EXPECT_EQ(Check(c.text), c.valid) << c.name;
}

TEST(CommandFile, EmptyModuleExportIsRefusedOnImport) {
    SimSession session(EmptyState());
    ASSERT_TRUE(session.ConnectAndRead());
    const std::string path = session.Folder().File("empty.vrcmd");
    ASSERT_TRUE(ExportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
    std::string expected;
    // An empty module still exports a header for each of the 17 groups, 0 to 16, with count 0.
    for (int g = 0; g < 17; ++g) expected += "Group " + std::to_string(g) + " : 0\n";
    EXPECT_EQ(ReadFile(path), expected);
    // Cleared so the check below sees only what the import sends.
    session.Simulator().ClearTranscript();
    // Refused because no group has a command, as in the table's only-empty-groups row.
    EXPECT_FALSE(ImportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
    EXPECT_EQ(session.Ui().LastMessage().text, kInvalid);
    EXPECT_EQ(session.Simulator().BytesToModule(), "") << "the module is not touched";
}

TEST(CommandFile, RoundTripKeepsGroupsLabelsAndTraining) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.ConnectAndRead());
    const sim::SimModuleState before = session.Simulator().State();
    const std::string path = session.Folder().File("demo.vrcmd");
    ASSERT_TRUE(ExportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
    std::string text = ReadFile(path);
    // rfind from position 0 tests that the file starts with group 0's header; labels appear as
    // Label lines.
    EXPECT_EQ(text.rfind("Group 0 : 1\nCommand 0 : ", 0), 0u);
    EXPECT_NE(text.find("Label 0 : HELLO_ORVANI\n"), std::string::npos);
    EXPECT_NE(text.find("Group 16 : 1\n"), std::string::npos);

    // Commands are wiped from the module and the store told of the reset, so the import has to
    // rebuild everything.
    ASSERT_TRUE(session.Module().ResetMemory(CVoiceModule::kResetCommands));
    session.Store().ClearAfterReset(true, false);
    ASSERT_TRUE(ImportCommandFile(session.Store(), path, session.Module(), session.Data().progress))
        << session.Ui().LastMessage().text;
    const sim::SimModuleState after = session.Simulator().State();
    // Each command of every group must come back in the same place with the same label, training
    // and data, and the store must show the same label.
    for (int g = 0; g < 17; ++g) {
        const auto& a = before.groups[static_cast<std::size_t>(g)].commands;
        const auto& b = after.groups[static_cast<std::size_t>(g)].commands;
        ASSERT_EQ(a.size(), b.size()) << "group " << g;
        for (std::size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].label, b[i].label);
            EXPECT_EQ(a[i].trainings, b[i].trainings);
            EXPECT_EQ(a[i].data, b[i].data);
            CommandSnapshot c;
            ASSERT_TRUE(session.Store().TryReadCommand(g, static_cast<int>(i), c));
            EXPECT_EQ(c.label, a[i].label) << "the store shows what the module holds";
        }
    }
    // No progress range is left open once the import ends.
    EXPECT_EQ(session.Data().progress.OpenRanges(), 0u);
}

// The command characters (with group and index) the PC sent, in order.
std::string Edits(const std::string& bytes) {
    // Only e, u and g followed by B are kept, three characters each, so all other traffic is
    // dropped; in the cases the third character counts commands from A.
    std::string out;
    // k + 2 < size keeps the three-character copy inside the buffer.
    for (std::size_t k = 0; k + 2 < bytes.size(); ++k) {
        char c = bytes[k];
        if ((c == 'e' || c == 'u' || c == 'g') && bytes[k + 1] == 'B') out += std::string(bytes, k, 3) + " ";
    }
    return out;
}

TEST(CommandFile, ImportResizesGroups) {
    struct Case {
        int held;
        int inFile;
        const char* edits;
    };
    // From 5 held to 3 in the file, training of the three kept commands is erased and two removals
    // at index 0 cut the group down; from 1 to 4, the held command is erased and three new ones
    // are made.
    const Case cases[] = {
        {5, 3, "eBA eBB eBC uBA uBA "},  // training of 0..2 erased, then command 0 removed twice
        {1, 4, "eBA gBB gBC gBD "},      // command 0 erased, commands 1..3 created before the data
    };
    for (const Case& c : cases) {
        sim::SimModuleState state = EmptyState();
        FillGroup(state, 1, c.held);
        SimSession session(state);
        ASSERT_TRUE(session.ConnectAndRead());
        const std::string path = session.Folder().File("resize.vrcmd");
        // Lower-case c digits, so the data check below shows they were read as 0xC.
        WriteFile(path, GroupLines(1, c.inFile, 'c'));
        session.Simulator().ClearTranscript();
        ASSERT_TRUE(ImportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
        EXPECT_EQ(Edits(session.Simulator().BytesToModule()), c.edits);
        // Store and module both end up with exactly the file's count, and no command elsewhere.
        EXPECT_EQ(session.Store().CountOf(1), c.inFile);
        EXPECT_EQ(session.Store().TotalCommands(), c.inFile);
        EXPECT_EQ(session.Simulator().State().groups[1].commands.size(), static_cast<std::size_t>(c.inFile));
        EXPECT_EQ(session.Simulator().State().groups[1].commands[0].data[1], 0xC) << "lower-case digits import";
    }
}

// A bad data line found only while importing would stop the import after
// the group had been cut to the file's count: the whole file is refused
// before the module is touched.
TEST(CommandFile, ABadDataLineIsRefusedBeforeTheModuleIsTouched) {
    sim::SimModuleState state = EmptyState();
    FillGroup(state, 2, 5);
    SimSession session(state);
    ASSERT_TRUE(session.ConnectAndRead());
    const std::string path = session.Folder().File("bad.vrcmd");
    std::string data = Digits('7');
    // Command 0 is good and command 1 holds a non-hexadecimal digit, so only a check of the whole
    // file catches it before any group is cut.
    data[100] = 'G';
    WriteFile(path, "Group 2 : 2\nCommand 0 : " + Digits('7') + "\nCommand 1 : " + data + "\n");
    session.Simulator().ClearTranscript();
    EXPECT_FALSE(ImportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
    EXPECT_EQ(session.Ui().LastMessage().text, kInvalid);
    EXPECT_EQ(session.Simulator().BytesToModule(), "") << "the module is not touched";
    // Group 2 keeps its five commands in both module and store.
    EXPECT_EQ(session.Simulator().State().groups[2].commands.size(), 5u);
    EXPECT_EQ(session.Store().CountOf(2), 5);
}

TEST(CommandFile, NoRoomStopsTheImportPartway) {
    sim::SimModuleState state = EmptyState();
    // 30 commands in group 1 leave room for only two more, as the totals below show.
    FillGroup(state, 1, 30);
    SimSession session(state);
    ASSERT_TRUE(session.ConnectAndRead());
    const std::string path = session.Folder().File("full.vrcmd");
    WriteFile(path, GroupLines(2, 3));
    EXPECT_FALSE(ImportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
    EXPECT_EQ(session.Ui().LastMessage().text, "No more room for commands in group 2.\n\nImport may be incomplete!");
    // The first two commands of group 2 went in, then the third found no room; progress ranges are
    // still closed.
    EXPECT_EQ(session.Store().CountOf(2), 2);
    EXPECT_EQ(session.Store().TotalCommands(), 32);
    EXPECT_EQ(session.Data().progress.OpenRanges(), 0u);
}

TEST(CommandFile, RefusedWhileBusyOrUnreadable) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.ConnectAndRead());
    CContentStore& store = session.Store();
    const std::string path = session.Folder().File("old.vrcmd");
    WriteFile(path, "precious\n");
    // A locked group makes the module busy, so both export and import are refused.
    store.LockGroup(5);  // a reader works on group 5
    EXPECT_FALSE(ExportCommandFile(store, path, session.Module(), session.Data().progress));
    EXPECT_FALSE(ImportCommandFile(store, path, session.Module(), session.Data().progress));
    store.UnlockGroup(5);
    EXPECT_EQ(session.Ui().LastMessage().text, "Cannot import commands while the module is busy!");
    // The refused export did not write over the existing file.
    EXPECT_EQ(ReadFile(path), "precious\n");
    // A missing input file gives its own message.
    EXPECT_FALSE(ImportCommandFile(store, session.Folder().File("missing.vrcmd"), session.Module(),
                                   session.Data().progress));
    EXPECT_EQ(session.Ui().LastMessage().text, "Cannot open the specified file!");
    // A target in a folder that does not exist cannot be written.
    EXPECT_FALSE(ExportCommandFile(store, session.Folder().File("no/such/folder.vrcmd"), session.Module(),
                                   session.Data().progress));
}

// The file written up to a failing command ends with the "Error at" line. It
// takes the chosen name only when no file is there; an earlier export stays
// and the partial result goes beside it, under the name the message gives.
TEST(CommandFile, AFailingExportKeepsTheEarlierFileAndWritesThePartOneBeside) {
    SimSession session(DemoState());
    ASSERT_TRUE(session.ConnectAndRead());
    // Group 0's header is written before its first command fails, then the Error at line ends the
    // file.
    const std::string partialText = "Group 0 : 1\nError at group 0 command 0\n";
    sim::SimFault fault;
    // A dropped reply makes the first command's export fail; the fault is injected again before
    // the second export.
    fault.kind = sim::SimFault::Kind::kDropReply;

    const std::string fresh = session.Folder().File("fresh.vrcmd");
    session.Simulator().InjectFault(fault);
    EXPECT_FALSE(ExportCommandFile(session.Store(), fresh, session.Module(), session.Data().progress));
    // With no file at fresh, the partial result takes the chosen name itself.
    EXPECT_EQ(ReadFile(fresh), partialText);
    EXPECT_EQ(session.Ui().LastMessage().text.rfind("Could not export command 0 in group 0.\n", 0), 0u);

    const std::string path = session.Folder().File("good.vrcmd");
    WriteFile(path, "old\n");
    // The first name beside it is already taken and is kept, so the partial result takes the next
    // one, ending in -2.
    const std::string taken = session.Folder().File("good.partial.vrcmd");
    WriteFile(taken, "also kept\n");
    session.Simulator().InjectFault(fault);
    EXPECT_FALSE(ExportCommandFile(session.Store(), path, session.Module(), session.Data().progress));
    const std::string beside = session.Folder().File("good.partial-2.vrcmd");
    EXPECT_EQ(ReadFile(path), "old\n");
    EXPECT_EQ(ReadFile(taken), "also kept\n");
    EXPECT_EQ(ReadFile(beside), partialText);
    EXPECT_EQ(session.Ui().LastMessage().text, "The export stopped before its end: \"" + path +
                                                   "\" was left as it was.\nThe commands exported up to the "
                                                   "failure are in \"" + beside + "\".");
    EXPECT_EQ(session.Ui().LastMessage().icon, kIconError);
    // A name with .vrcmd. inside it would be a temporary file left behind by the write.
    for (const auto& entry : std::filesystem::directory_iterator(session.Folder().Path()))
        EXPECT_EQ(entry.path().filename().string().find(".vrcmd."), std::string::npos) << "temporary file left";
}

}  // namespace
