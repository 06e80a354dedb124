// Numeric identifiers of the main window's commands. Menu items, toolbar buttons and
// accelerators share them, and the handlers are routed by them.
#pragma once

namespace desk {

enum CommandId : int {
  kIdConnect = 32780,
  kIdDisconnect = 32781,
  kIdAddCommand = 32782,
  kIdRemoveCommand = 32785,
  kIdRenameCommand = 32786,
  kIdTrainCommand = 32787,
  kIdEraseTraining = 32788,
  kIdPort = 32789,
  kIdPortFirst = 32790,  // + k, up to 256 ports
  kIdProgressSlot = 33046,
  kIdInsertCommand = 33047,
  kIdTestGroup = 33048,
  kIdResetAll = 33049,
  kIdPlaySound = 33050,
  kIdSetLanguage = 33051,
  kIdLanguage = 33052,
  kIdLanguageFirst = 33053,  // + k, up to 48 interface languages
  kIdBuiltinLanguageFirst = 33101,  // + k, six recognition languages
  kIdConfigurePins = 33133,
  kIdUpdateCustomData = 33134,
  kIdDialTones = 33135,
  kIdSonicNet = 33136,
  kIdUpdateFirmware = 33137,
  kIdRecognitionSettings = 33138,
  kIdRecordMessage = 33144,
  kIdPlayMessage = 33145,
  kIdResetCommands = 33150,
  kIdResetMessages = 33151,
  kIdEraseMessage = 33152,
  kIdLipSync = 33157,
  kIdExportCommands = 33158,
  kIdImportCommands = 33159,
  kIdGenerateCode = 57604,
  kIdAbout = 57664,
  kIdExit = 57665,
};

constexpr int kMaxPorts = 256;
constexpr int kMaxInterfaceLanguages = 48;
constexpr int kBuiltinLanguageCount = 6;

// Exit code of the message loop that asks start-up to come back in interface language k.
constexpr int kRestartExitCodeBase = 32868;
// The main window's message loop ends with this code when the window is destroyed.
constexpr int kNormalExitCode = 1;

// Timers of the main window.
constexpr int kRecordingPollTimerId = 6789;
constexpr int kRecordingPollMs = 500;
constexpr int kPortRefreshTimerId = 12345;
constexpr int kPortRefreshDelayMs = 1000;

// Control identifiers of the two list views and the connection pane.
constexpr int kGroupListControlId = 1000;
constexpr int kCommandListControlId = 1001;
constexpr int kConnectionPaneId = 111;

}  // namespace desk
