// The command table of the main window: every menu item with its identifier, menu text,
// accelerator, status-bar prompt and tooltip, plus the menu and toolbar layouts.
// One table, read by the code that builds menus, toolbar and accelerators.
#pragma once

#include <QtCore/QtGlobal>

#include <span>

namespace desk {

struct CommandInfo {
  int id;
  const char* menuText;  // with "&" mnemonic
  const char* key;       // accelerator in QKeySequence form, empty when none
  const char* prompt;    // "prompt\ntooltip", empty when the command has none
  const char* icon;      // toolbar/menu image (resource name), empty when none
  // The command belongs to a later part of the program: it is shown and stays disabled.
  bool notBuiltHere;
};

std::span<const CommandInfo> CommandTable();
const CommandInfo* FindCommand(int id);

// Menu layouts: identifiers in order, kMenuSeparator between groups.
constexpr int kMenuSeparator = 0;
struct MenuLayout {
  const char* title;
  std::span<const int> items;
};
std::span<const MenuLayout> MenuLayouts();

// Toolbar layout in order; kMenuSeparator is a separator. kIdPort stands for the port combo
// box and kIdProgressSlot for the progress bar.
std::span<const int> ToolbarLayout();

// The strings of the string table the main window uses beside the command prompts.
inline constexpr const char* kTextReady = QT_TRANSLATE_NOOP("Command", "Ready");
inline constexpr const char* kCaptionError = "Error";
inline constexpr const char* kCaptionWarning = "Warning";
inline constexpr const char* kCaptionInformation = "Information";
inline constexpr const char* kCaptionConfirmation = "Confirmation";
inline constexpr const char* kFilterAllFiles = "All Files (*.*)^*.*^";
inline constexpr const char* kFilterCommandFiles = "Command Files (*.vrcmd)^*.vrcmd^";
inline constexpr const char* kTitleFormat = "Orvani Desk - v%1!d!.%2!d!.%3!d!";


}  // namespace desk
