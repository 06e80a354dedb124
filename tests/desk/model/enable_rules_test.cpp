/*
 * Checks the enable and check rules of the menu commands as pure functions of an InterfaceState.
 * Every case starts from a fresh baseline for a connected, idle module, applies one named change
 * and compares CommandEnabled with the expected answer, so each case isolates one condition. A
 * second test covers CommandChecked, which is queried apart from enabling.
 */
#include <gtest/gtest.h>

#include "desk/model/enable_rules.h"

namespace {

// A connected, idle module (version 12) with command 0 of group 1 selected,
// loaded and untrained, and room for commands.
InterfaceState Connected() {
    InterfaceState s;
    s.connected = true;
    s.versionId = 12;
    s.group = 1;
    s.selected = 0;
    // A count of 3 keeps group 1 short of every limit; the password and trigger cases replace both
    // group and count.
    s.count = 3;
    s.roomForCommand = true;
    s.contentComplete = true;
    s.selectedLoaded = true;
    // The rename case clears this: rename needs every command of the group loaded, not just the
    // selected one.
    s.groupAllLoaded = true;
    return s;
}

// One table row: the name printed on failure, the command id, a change to the baseline and the
// expected enabled state.
struct Case {
    const char* name;
    int command;
    // The table's lambdas capture nothing, so they convert to this plain pointer and the table
    // stays a constant array.
    void (*change)(InterfaceState&);
    bool enabled;
};

// Rules the rows fix: the password group (16) accepts commands up to a count of 5 even without
// overall room but refuses an unknown count of -1; the trigger group (0) takes exactly one; row 19
// takes none; the message commands are tested in row 18 against the slot's state, the version and
// recording; set language accepts version 0 but not -1; sonic net is allowed while disconnected;
// About, with no rule, stays enabled.
const Case kCases[] = {
    {"connect while disconnected", kCmdConnect, [](InterfaceState& s) { s.connected = false; }, true},
    {"connect while connected", kCmdConnect, [](InterfaceState&) {}, false},
    {"disconnect while connected", kCmdDisconnect, [](InterfaceState&) {}, true},
    {"port only while disconnected", kCmdPort, [](InterfaceState&) {}, false},
    {"export with complete content", kCmdExportCommands, [](InterfaceState&) {}, true},
    {"export needs version 12", kCmdExportCommands, [](InterfaceState& s) { s.versionId = 11; }, false},
    {"import needs complete content", kCmdImportCommands, [](InterfaceState& s) { s.contentComplete = false; }, false},
    {"export not while recording", kCmdExportCommands, [](InterfaceState& s) { s.recording = true; }, false},
    {"add in a command group with room", kCmdAddCommand, [](InterfaceState&) {}, true},
    {"add without room (32 in all)", kCmdAddCommand, [](InterfaceState& s) { s.roomForCommand = false; }, false},
    {"password group takes 5 regardless of the total", kCmdAddCommand,
     [](InterfaceState& s) { s.group = 16; s.count = 4; s.roomForCommand = false; }, true},
    {"password group full at 5", kCmdAddCommand, [](InterfaceState& s) { s.group = 16; s.count = 5; }, false},
    {"trigger group takes one", kCmdAddCommand, [](InterfaceState& s) { s.group = 0; s.count = 0; }, true},
    {"trigger group holds one already", kCmdAddCommand, [](InterfaceState& s) { s.group = 0; s.count = 1; }, false},
    {"add not in a word set", kCmdAddCommand, [](InterfaceState& s) { s.group = 19; }, false},
    {"add with unknown count in password group", kCmdAddCommand, [](InterfaceState& s) { s.group = 16; s.count = -1; }, false},
    {"insert needs a selection", kCmdInsertCommand, [](InterfaceState& s) { s.selected = -1; }, false},
    {"remove with a selection", kCmdRemoveCommand, [](InterfaceState&) {}, true},
    {"rename needs all loaded", kCmdRenameCommand, [](InterfaceState& s) { s.groupAllLoaded = false; }, false},
    {"train an untrained command", kCmdTrainCommand, [](InterfaceState&) {}, true},
    {"train not a trained command", kCmdTrainCommand, [](InterfaceState& s) { s.selectedTrained = true; }, false},
    {"erase a trained command", kCmdEraseTraining, [](InterfaceState& s) { s.selectedTrained = true; }, true},
    {"erase not an unloaded command", kCmdEraseTraining,
     [](InterfaceState& s) { s.selectedTrained = true; s.selectedLoaded = false; }, false},
    {"record an empty slot", kCmdRecordMessage, [](InterfaceState& s) { s.group = 18; s.slotEmpty = true; }, true},
    {"record not while busy", kCmdRecordMessage,
     [](InterfaceState& s) { s.group = 18; s.slotEmpty = true; s.busy = true; }, false},
    {"record needs version 9", kCmdRecordMessage,
     [](InterfaceState& s) { s.group = 18; s.slotEmpty = true; s.versionId = 8; }, false},
    {"play a recorded slot", kCmdPlayMessage, [](InterfaceState& s) { s.group = 18; s.slotRecorded = true; }, true},
    {"erase message not while recording", kCmdEraseMessage,
     [](InterfaceState& s) { s.group = 18; s.slotRecorded = true; s.recording = true; }, false},
    {"test the trigger group", kCmdTestGroup, [](InterfaceState& s) { s.group = 0; s.count = 0; }, true},
    {"test a group without training", kCmdTestGroup, [](InterfaceState&) {}, false},
    {"test a group with training", kCmdTestGroup, [](InterfaceState& s) { s.groupHasTrained = true; }, true},
    {"test a grammar with words", kCmdTestGroup, [](InterfaceState& s) { s.group = 22; s.count = 3; }, true},
    {"test not the message row", kCmdTestGroup, [](InterfaceState& s) { s.group = 18; s.count = 32; }, false},
    {"reset not while busy", kCmdResetAll, [](InterfaceState& s) { s.busy = true; }, false},
    {"reset messages when idle", kCmdResetMessages, [](InterfaceState&) {}, true},
    {"play sound in row 17", kCmdPlaySound, [](InterfaceState& s) { s.group = 17; }, true},
    {"firmware update only disconnected", kCmdUpdateFirmware, [](InterfaceState&) {}, false},
    {"pins need version 1", kCmdConfigurePins, [](InterfaceState& s) { s.versionId = 0; }, false},
    {"dial tones need version 2", kCmdDialTones, [](InterfaceState& s) { s.versionId = 2; }, true},
    {"sonic net while disconnected", kCmdSonicNet, [](InterfaceState& s) { s.connected = false; s.versionId = -1; }, true},
    {"sonic net not while busy", kCmdSonicNet, [](InterfaceState& s) { s.busy = true; }, false},
    {"lip-sync needs version 12", kCmdLipSync, [](InterfaceState& s) { s.versionId = 9; }, false},
    {"set language once identified", kCmdSetLanguage, [](InterfaceState& s) { s.versionId = 0; }, true},
    {"set language not before identification", kCmdSetLanguage, [](InterfaceState& s) { s.versionId = -1; }, false},
    {"commands without a rule are enabled", kCmdAbout, [](InterfaceState& s) { s.connected = false; }, true},
};

// A fresh baseline per case means no row's change leaks into the next.
TEST(EnableRules, TableOfCases) {
    for (const Case& c : kCases) {
        InterfaceState s = Connected();
        c.change(s);
        // All rows run inside this one test, so the name tells which row failed.
        EXPECT_EQ(CommandEnabled(s, c.command), c.enabled) << c.name;
    }
}

// While recording, Record Message shows as checked and Play Message does not.
TEST(EnableRules, RecordMessageIsCheckedWhileRecording) {
    InterfaceState s = Connected();
    s.recording = true;
    EXPECT_TRUE(CommandChecked(s, kCmdRecordMessage));
    EXPECT_FALSE(CommandChecked(s, kCmdPlayMessage));
}

}  // namespace
