/*
 * Maps each front-end command to a predicate over an InterfaceState snapshot, kept as a constant
 * table of captureless lambdas converted to function pointers. QueryInterfaceState builds the
 * snapshot from the connection flags and from content-store queries. CommandEnabled looks a
 * command up in the table and treats commands with no entry as enabled. Helpers such as Idle,
 * CanAdd and CanTest hold conditions that several rules repeat.
 */
#include "desk/model/enable_rules.h"

#include <algorithm>
#include <array>

#include "desk/model/content_limits.h"
#include "desk/model/content_store.h"

using namespace model;

namespace {

using S = InterfaceState;

// Idle means connected with no message recording running; many rules that change module contents
// require it.
bool Idle(const S& s) { return s.connected && !s.recording; }
bool CommandGroup(const S& s) { return s.group >= 0 && s.group <= kPasswordRow; }
bool MessageSelected(const S& s) {
    // Message slots need a module with version id 9 or above, the message row selected and a slot
    // chosen.
    return s.connected && s.versionId >= 9 && s.group == kMessageRow && s.selected >= 0;
}

bool CanAdd(const S& s) {
    if (!Idle(s) || !CommandGroup(s)) return false;
    // count is -1 when unknown, which this range excludes; the password group uses its own cap
    // rather than roomForCommand.
    if (s.group == kPasswordRow) return s.count >= 0 && s.count < kMaxPasswordCommands;
    // The trigger group holds one command, so Add is offered only while it is empty.
    if (s.group == kTriggerRow) return s.roomForCommand && s.count == 0;
    return s.roomForCommand;
}

bool SelectedCommand(const S& s) { return Idle(s) && CommandGroup(s) && s.count > 0 && s.selected >= 0; }

bool CanTest(const S& s) {
    if (!Idle(s)) return false;
    // The trigger group can be tested in any idle state, even with its count unknown. Word-set
    // rows need at least one entry, and command groups also need a trained command.
    if (s.group == kTriggerRow) return true;
    if (s.group >= kFirstWordSetRow) return s.count > 0;
    return s.group >= kFirstCommandGroupRow && s.group <= kPasswordRow && s.count > 0 && s.groupHasTrained;
}

// Each command appears once; CommandEnabled takes the first match, so a second entry for the same
// command would never be consulted.
constexpr std::array kRules{
    EnableRule{kCmdConnect, [](const S& s) { return !s.connected; }},
    EnableRule{kCmdPort, [](const S& s) { return !s.connected; }},
    EnableRule{kCmdLanguage, [](const S& s) { return !s.connected; }},
    EnableRule{kCmdDisconnect, [](const S& s) { return s.connected; }},
    EnableRule{kCmdGenerateCode, [](const S& s) { return Idle(s) && s.contentComplete; }},
    EnableRule{kCmdExportCommands, [](const S& s) { return Idle(s) && s.contentComplete && s.versionId >= 12; }},
    EnableRule{kCmdImportCommands, [](const S& s) { return Idle(s) && s.contentComplete && s.versionId >= 12; }},
    EnableRule{kCmdAddCommand, [](const S& s) { return CanAdd(s); }},
    EnableRule{kCmdInsertCommand, [](const S& s) { return CanAdd(s) && s.selected >= 0; }},
    EnableRule{kCmdRemoveCommand, [](const S& s) { return Idle(s) && CommandGroup(s) && s.selected >= 0; }},
    EnableRule{kCmdRenameCommand,
               [](const S& s) { return SelectedCommand(s) && s.selectedLoaded && s.groupAllLoaded; }},
    EnableRule{kCmdTrainCommand,
               [](const S& s) { return SelectedCommand(s) && s.selectedLoaded && !s.selectedTrained; }},
    EnableRule{kCmdEraseTraining,
               [](const S& s) { return SelectedCommand(s) && s.selectedLoaded && s.selectedTrained; }},
    EnableRule{kCmdRecordMessage, [](const S& s) { return MessageSelected(s) && !s.busy && s.slotEmpty; }},
    EnableRule{kCmdPlayMessage,
               [](const S& s) { return MessageSelected(s) && !s.busy && !s.recording && s.slotRecorded; }},
    EnableRule{kCmdEraseMessage,
               [](const S& s) { return MessageSelected(s) && !s.busy && !s.recording && s.slotRecorded; }},
    EnableRule{kCmdTestGroup, [](const S& s) { return CanTest(s); }},
    EnableRule{kCmdLipSync, [](const S& s) { return Idle(s) && s.versionId >= 12 && s.contentComplete; }},
    EnableRule{kCmdResetCommands, [](const S& s) { return Idle(s) && !s.busy; }},
    EnableRule{kCmdResetMessages, [](const S& s) { return Idle(s) && !s.busy; }},
    EnableRule{kCmdResetAll, [](const S& s) { return Idle(s) && !s.busy; }},
    EnableRule{kCmdPlaySound,
               [](const S& s) { return Idle(s) && s.versionId >= 1 && s.group == kSoundTableRow && s.selected >= 0; }},
    EnableRule{kCmdUpdateCustomData, [](const S& s) { return !s.connected; }},
    EnableRule{kCmdUpdateFirmware, [](const S& s) { return !s.connected; }},
    EnableRule{kCmdConfigurePins, [](const S& s) { return Idle(s) && s.versionId >= 1; }},
    EnableRule{kCmdDialTones, [](const S& s) { return Idle(s) && s.versionId >= 2; }},
    EnableRule{kCmdSonicNet,
               [](const S& s) { return !s.connected || (s.versionId >= 2 && !s.busy && !s.recording); }},
    EnableRule{kCmdSetLanguage, [](const S& s) { return Idle(s) && s.versionId >= 0; }},
};

}  // namespace

std::span<const EnableRule> EnableRules() { return kRules; }

bool CommandEnabled(const InterfaceState& state, int command) {
    auto it = std::find_if(kRules.begin(), kRules.end(), [command](const EnableRule& r) { return r.command == command; });
    // A command with no rule counts as enabled; kCmdAbout, for example, is absent, so it is
    // enabled in every state.
    return it == kRules.end() || it->enabled(state);
}

bool CommandChecked(const InterfaceState& state, int command) {
    // Only Record Message is ever checked, and only while recording.
    return command == kCmdRecordMessage && state.recording;
}

InterfaceState QueryInterfaceState(CContentStore& store, bool connected, int busyCount, bool recording,
                                   int versionId, int group, int selected) {
    InterfaceState s;
    s.connected = connected;
    s.busy = busyCount > 0;
    s.recording = recording;
    s.versionId = versionId;
    s.group = group;
    s.selected = selected;
    // With no group selected count is -1, which CanAdd and SelectedCommand both reject.
    s.count = group >= 0 ? store.CountOf(group) : -1;
    s.roomForCommand = store.RoomForCommand();
    s.contentComplete = store.ContentComplete();
    // Per-command and per-group fields are asked of the store only for a real selection; otherwise
    // they keep their false defaults and disable the rules that read them.
    if (group >= 0 && selected >= 0) {
        s.selectedLoaded = store.CommandLoaded(group, selected);
        s.selectedTrained = store.CommandTrained(group, selected);
    }
    if (group >= 0) {
        s.groupAllLoaded = store.AllCommandsLoaded(group);
        s.groupHasTrained = store.GroupHasTrained(group);
    }
    // Slot state is asked only on the message row, where selected indexes a slot.
    if (group == kMessageRow && selected >= 0) {
        s.slotEmpty = store.SlotEmpty(selected);
        s.slotRecorded = store.SlotRecorded(selected);
    }
    return s;
}
