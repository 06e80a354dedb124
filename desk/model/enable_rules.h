// Which commands of the front ends are enabled: one table, read by one function.
//
// The front end fills an InterfaceState (QueryInterfaceState asks the content
// store with try-locks, so it never waits for a reader) after every change of
// selection, connection, busy count or recording, then asks CommandEnabled for
// each command it shows. Commands not in the table (Recognition Settings,
// About, Exit, ...) are always enabled.
#pragma once

#include <span>

class CContentStore;

// Command identifiers, shared by menus, toolbar buttons and accelerators.
enum UiCommand : int {
    kCmdConnect = 32780,
    kCmdDisconnect = 32781,
    kCmdAddCommand = 32782,
    kCmdRemoveCommand = 32785,
    kCmdRenameCommand = 32786,
    kCmdTrainCommand = 32787,
    kCmdEraseTraining = 32788,
    kCmdPort = 32789,
    kCmdInsertCommand = 33047,
    kCmdTestGroup = 33048,
    kCmdResetAll = 33049,
    kCmdPlaySound = 33050,
    kCmdSetLanguage = 33051,
    kCmdLanguage = 33052,
    kCmdConfigurePins = 33133,
    kCmdUpdateCustomData = 33134,
    kCmdDialTones = 33135,
    kCmdSonicNet = 33136,
    kCmdUpdateFirmware = 33137,
    kCmdRecognitionSettings = 33138,
    kCmdRecordMessage = 33144,
    kCmdPlayMessage = 33145,
    kCmdResetCommands = 33150,
    kCmdResetMessages = 33151,
    kCmdEraseMessage = 33152,
    kCmdLipSync = 33157,
    kCmdExportCommands = 33158,
    kCmdImportCommands = 33159,
    kCmdGenerateCode = 57604,
    kCmdAbout = 57664,
    kCmdExit = 57665,
};

struct InterfaceState {
    bool connected = false;   // C
    bool busy = false;        // B: busy count above 0
    bool recording = false;   // R: a message recording is under way
    int versionId = -1;       // V: -1 before identification
    int group = -1;           // g: selected group-list row, -1 if none
    int selected = -1;        // s: selected command index, -1 if none
    int count = -1;           // n: count of g, -1 when unknown or busy
    bool roomForCommand = false;   // all 17 command groups known, total below 32
    bool contentComplete = false;  // rows 0..16 fully loaded
    bool selectedLoaded = false;
    bool selectedTrained = false;
    bool groupAllLoaded = false;
    bool groupHasTrained = false;
    bool slotEmpty = false;     // row 18: the selected slot is empty
    bool slotRecorded = false;  // row 18: the selected slot is recorded
};

// Fills the store-derived fields with try-locks (busy records answer no).
InterfaceState QueryInterfaceState(CContentStore& store, bool connected, int busyCount, bool recording,
                                   int versionId, int group, int selected);

struct EnableRule {
    int command;
    bool (*enabled)(const InterfaceState&);
};

// The table itself (for front ends that update every command at once).
std::span<const EnableRule> EnableRules();
bool CommandEnabled(const InterfaceState& state, int command);
// Record Message is shown checked while a recording is under way.
bool CommandChecked(const InterfaceState& state, int command);
