/*
 * Holds the main window's commands as constant tables. kCommands has one entry per command: its
 * id, its menu text, its shortcut, its status text, its icon name and a flag. After it come the
 * menu and toolbar layouts, which are ordered lists of ids in which separator entries mark the
 * breaks. All the tables are constexpr arrays at namespace scope, so the spans handed out here
 * stay valid for the whole run and never need copying. Layouts refer to commands only by id, so an
 * id added to a layout needs its own entry in kCommands, or FindCommand finds nothing for it.
 */
#include "desk/app/command_table.h"

#include <QtCore/QtGlobal>

#include <array>

#include "desk/app/command_ids.h"

namespace desk {
namespace {

// QT_TRANSLATE_NOOP marks the texts for translation files; they are translated in the
// "Command" context where they are shown.
constexpr std::array kCommands = {
    CommandInfo{kIdConnect, QT_TRANSLATE_NOOP("Command", "&Connect"), "",
                QT_TRANSLATE_NOOP("Command", "Connect to the Orvani\nConnect"), "connect", false},
    CommandInfo{kIdDisconnect, QT_TRANSLATE_NOOP("Command", "&Disconnect"), "",
                QT_TRANSLATE_NOOP("Command", "Disconnect from the Orvani\nDisconnect"), "disconnect", false},
    CommandInfo{kIdPort, QT_TRANSLATE_NOOP("Command", "&Port"), "", "", "", false},
    CommandInfo{kIdLanguage, QT_TRANSLATE_NOOP("Command", "&Language"), "",
                QT_TRANSLATE_NOOP("Command", "Change user interface language\nLanguage"), "", false},
    CommandInfo{kIdGenerateCode, QT_TRANSLATE_NOOP("Command", "&Generate Code..."), "",
                QT_TRANSLATE_NOOP("Command", "Generate source code template to handle currently defined commands\nGenerate Code..."),
                "generate", false},
    CommandInfo{kIdUpdateCustomData, QT_TRANSLATE_NOOP("Command", "&Update Custom Data..."), "",
                QT_TRANSLATE_NOOP("Command", "Build and download new custom data\nUpdate Custom Data"), "customdata", false},
    CommandInfo{kIdExportCommands, QT_TRANSLATE_NOOP("Command", "&Export Commands..."), "",
                QT_TRANSLATE_NOOP("Command", "Export commands and groups to the specified file\nExport Commands"), "", false},
    CommandInfo{kIdImportCommands, QT_TRANSLATE_NOOP("Command", "&Import Commands..."), "",
                QT_TRANSLATE_NOOP("Command", "Import groups and commands from the specified file\nImport Commands"), "", false},
    CommandInfo{kIdExit, QT_TRANSLATE_NOOP("Command", "E&xit"), "",
                QT_TRANSLATE_NOOP("Command", "Quit the application\nExit"), "", false},
    CommandInfo{kIdInsertCommand, QT_TRANSLATE_NOOP("Command", "&Insert Command"), "Ins",
                QT_TRANSLATE_NOOP("Command", "Insert a new command into the current group\nInsert Command (INS)"), "insert", false},
    CommandInfo{kIdAddCommand, QT_TRANSLATE_NOOP("Command", "&Add Command"), "Shift+Ins",
                QT_TRANSLATE_NOOP("Command", "Add a new command at the end of the current group\nAdd Command (Shift+INS)"), "add", false},
    CommandInfo{kIdRemoveCommand, QT_TRANSLATE_NOOP("Command", "&Remove Command"), "Shift+Del",
                QT_TRANSLATE_NOOP("Command", "Remove the selected command from the current group\nRemove Command (Shift+DEL)"), "remove", false},
    CommandInfo{kIdRenameCommand, QT_TRANSLATE_NOOP("Command", "Re&name Command"), "Shift+Space",
                QT_TRANSLATE_NOOP("Command", "Set the label for the selected command\nRename Command (Shift+SPACE)"), "rename", false},
    CommandInfo{kIdTrainCommand, QT_TRANSLATE_NOOP("Command", "&Train Command"), "Return",
                QT_TRANSLATE_NOOP("Command", "Train recognition of the selected command or add more training\nTrain Command (ENTER)"), "train", false},
    CommandInfo{kIdEraseTraining, QT_TRANSLATE_NOOP("Command", "&Erase Training"), "Del",
                QT_TRANSLATE_NOOP("Command", "Erase training data of the selected command\nErase Training (DEL)"), "erasetraining", false},
    CommandInfo{kIdRecordMessage, QT_TRANSLATE_NOOP("Command", "Record &Message"), "Ctrl+R",
                QT_TRANSLATE_NOOP("Command", "Record a message in the selected empty slot\nRecord Message"), "record", false},
    CommandInfo{kIdPlayMessage, QT_TRANSLATE_NOOP("Command", "&Play Message"), "Ctrl+P",
                QT_TRANSLATE_NOOP("Command", "Play a recorded message from the selected slot\nPlay Message"), "play", false},
    CommandInfo{kIdEraseMessage, QT_TRANSLATE_NOOP("Command", "Era&se Message"), "Ctrl+E",
                QT_TRANSLATE_NOOP("Command", "Erase the contents of the selected message slot\nErase Message"), "erasemessage", false},
    CommandInfo{kIdTestGroup, QT_TRANSLATE_NOOP("Command", "&Test Group"), "Shift+Return",
                QT_TRANSLATE_NOOP("Command", "Test recognition for commands in the current group\nTest Group (Shift+ENTER)"), "test", false},
    CommandInfo{kIdRecognitionSettings, QT_TRANSLATE_NOOP("Command", "Reco&gnition Settings..."), "",
                QT_TRANSLATE_NOOP("Command", "Control parameters affecting voice recognition\nRecognition Settings"), "settings", false},
    CommandInfo{kIdSetLanguage, QT_TRANSLATE_NOOP("Command", "Set &Language"), "",
                QT_TRANSLATE_NOOP("Command", "Set language used for built-in commands\nSet Language"), "language", false},
    CommandInfo{kIdResetCommands, QT_TRANSLATE_NOOP("Command", "Reset &Commands"), "",
                QT_TRANSLATE_NOOP("Command", "Reset all groups and all commands\nReset Commands"), "resetcommands", false},
    CommandInfo{kIdResetMessages, QT_TRANSLATE_NOOP("Command", "Reset &Messages"), "",
                QT_TRANSLATE_NOOP("Command", "Reset all messages\nReset Messages"), "resetmessages", false},
    CommandInfo{kIdResetAll, QT_TRANSLATE_NOOP("Command", "&Reset All"), "",
                QT_TRANSLATE_NOOP("Command", "Reset all the data memory\nReset All"), "resetall", false},
    CommandInfo{kIdConfigurePins, QT_TRANSLATE_NOOP("Command", "Configure &I/O Pins"), "",
                QT_TRANSLATE_NOOP("Command", "Manage I/O pin state and configuration\nConfigure I/O Pins"), "pins", false},
    CommandInfo{kIdPlaySound, QT_TRANSLATE_NOOP("Command", "&Play Sound"), "Space",
                QT_TRANSLATE_NOOP("Command", "Play selected sentence from sound table\nPlay Sound (SPACE)"), "sound", false},
    CommandInfo{kIdDialTones, QT_TRANSLATE_NOOP("Command", "&Dial Tones"), "",
                QT_TRANSLATE_NOOP("Command", "Play phone dialling tones\nDial Tones"), "dial", false},
    CommandInfo{kIdSonicNet, QT_TRANSLATE_NOOP("Command", "&Sonic Net"), "",
                QT_TRANSLATE_NOOP("Command", "Send or receive special audio tokens\nSonic Net"), "sonic", false},
    CommandInfo{kIdLipSync, QT_TRANSLATE_NOOP("Command", "Real-time Lip-S&ync"), "",
                QT_TRANSLATE_NOOP("Command", "Show animated mouth while speaking\nReal-time Lip-sync"), "lipsync", false},
    CommandInfo{kIdUpdateFirmware, QT_TRANSLATE_NOOP("Command", "&Update Firmware..."), "",
                QT_TRANSLATE_NOOP("Command", "Update firmware of the Orvani module\nUpdate Firmware"), "", false},
    CommandInfo{kIdAbout, QT_TRANSLATE_NOOP("Command", "&About Orvani Desk..."), "",
                QT_TRANSLATE_NOOP("Command", "Display program information, version number and copyright\nAbout"), "", false},
};

// S is a short name for kMenuSeparator that keeps the lists below readable. Wherever it appears,
// the layout has a break at that position rather than a command. In every status text above, a
// newline separates a longer description from a short name that repeats the menu text without its
// ampersand. The shortcut strings are plain literals and are not marked for translation, unlike
// the texts.
constexpr int S = kMenuSeparator;
// Each menu list gives its commands in display order. Every id in the four menu lists has an entry
// in kCommands, so FindCommand succeeds for all of them.
constexpr int kFileMenu[] = {kIdConnect, kIdDisconnect, S, kIdPort, kIdLanguage, S, kIdGenerateCode,
                                  kIdUpdateCustomData, S, kIdExportCommands, kIdImportCommands, S, kIdExit};
// The Edit menu splits the command-list editing, the training commands and the message-slot
// commands with separators.
constexpr int kEditMenu[] = {kIdInsertCommand, kIdAddCommand, kIdRemoveCommand, S, kIdRenameCommand,
                                  kIdTrainCommand, kIdEraseTraining, S, kIdRecordMessage, kIdPlayMessage,
                                  kIdEraseMessage};
// Every id in the Tools menu also appears on the toolbar, in the same order.
constexpr int kToolsMenu[] = {kIdTestGroup, kIdRecognitionSettings, kIdSetLanguage, S, kIdResetCommands,
                                   kIdResetMessages, kIdResetAll, S, kIdConfigurePins, kIdPlaySound,
                                   kIdDialTones, kIdSonicNet, kIdLipSync};
// The Help menu holds only firmware update and about; neither kIdUpdateFirmware nor kIdAbout
// appears on the toolbar.
constexpr int kHelpMenu[] = {kIdUpdateFirmware, S, kIdAbout};

// The menu titles carry & mnemonics like the command texts and are marked in the same Command
// context.
constexpr std::array kMenus = {
    MenuLayout{QT_TRANSLATE_NOOP("Command", "&File"), kFileMenu},
    MenuLayout{QT_TRANSLATE_NOOP("Command", "&Edit"), kEditMenu},
    MenuLayout{QT_TRANSLATE_NOOP("Command", "&Tools"), kToolsMenu},
    MenuLayout{QT_TRANSLATE_NOOP("Command", "&Help"), kHelpMenu},
};

// The toolbar leaves out Language, Export, Import, Exit, firmware update and About. It ends with
// kIdProgressSlot, which has no entry in kCommands, so FindCommand returns nullptr for that last
// slot and a reader of this layout gets no CommandInfo for it.
constexpr int kToolbar[] = {
    kIdConnect, kIdDisconnect, S, kIdPort, S, kIdGenerateCode, kIdUpdateCustomData, S,
    kIdInsertCommand, kIdAddCommand, kIdRemoveCommand, S, kIdRenameCommand, kIdTrainCommand,
    kIdEraseTraining, S, kIdTestGroup, kIdRecognitionSettings, S, kIdSetLanguage, S,
    kIdRecordMessage, kIdPlayMessage, kIdEraseMessage, S, kIdResetCommands, kIdResetMessages,
    kIdResetAll, S, kIdConfigurePins, kIdPlaySound, kIdDialTones, kIdSonicNet, kIdLipSync, S,
    kIdProgressSlot};

}  // namespace

// The span views the constant array directly, so callers see every entry in table order but cannot
// change any of them.
std::span<const CommandInfo> CommandTable() { return kCommands; }

// A linear search that returns the first entry with the id. It returns nullptr for any id the
// table lacks, such as kIdProgressSlot or the per-port items kIdPortFirst + k.
const CommandInfo* FindCommand(int id) {
  for (const CommandInfo& info : kCommands)
    if (info.id == id) return &info;
  return nullptr;
}

// Like CommandTable, these return views of namespace-scope arrays, so a span stays valid after the
// call returns.
std::span<const MenuLayout> MenuLayouts() { return kMenus; }
std::span<const int> ToolbarLayout() { return kToolbar; }

}  // namespace desk
