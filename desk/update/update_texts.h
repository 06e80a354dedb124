// The texts of the custom data and firmware update page, shared by the GUI
// page and orvanictl so both say exactly the same.
#pragma once

namespace update {

// Page header and status when it is shown.
inline constexpr const char* kTextPreparingHeader = "Preparing custom data";
// Status text paired with kTextPreparingHeader for custom data mode; the next two strings are the
// header and status pair for firmware mode.
inline constexpr const char* kTextPreparingStatus = "List the project files to use...";
inline constexpr const char* kTextUpdatingHeader = "Updating firmware";
inline constexpr const char* kTextUpdatingStatus = "Set transfer options and download...";
// Window titles for the two modes of the same page.
inline constexpr const char* kTextPageTitle = "Update Custom Data";
inline constexpr const char* kTextFirmwarePageTitle = "Update Firmware";

// Build steps and outcomes (format arguments: the project name).
inline constexpr const char* kTextProcessingProject = "Processing project \"%s\"...";
// Header shown for the whole build, while the three strings below name the builder step now
// running.
inline constexpr const char* kTextBuildingHeader = "Building custom data ...";
inline constexpr const char* kTextRunningSoundTable = "Running sound table builder...";
inline constexpr const char* kTextRunningSingleGrammar = "Running single grammar builder...";
inline constexpr const char* kTextRunningCombinedGrammar = "Running combined grammar builder...";
// Failure reasons for a build step; the ones that end in "Please build your project." report
// missing outputs of the vendor tool rather than a fault of this program.
inline constexpr const char* kTextNoProjectFile = "Could not find the project file.";
inline constexpr const char* kTextNoSoundTableData = "Could not find sound table data. Please build your project.";
inline constexpr const char* kTextProjectChanged = "Project file has changed after build.";
inline constexpr const char* kTextNoTriggerGrammar = "Could not find a trigger grammar.";
inline constexpr const char* kTextNoCommandGrammar = "Could not find a command grammar.";
inline constexpr const char* kTextNoGrammarData = "Could not find any grammar data. Please build your project.";
inline constexpr const char* kTextNoAcousticModel = "Could not find an acoustic model. Please build your project.";
inline constexpr const char* kTextNoCombinedModel =
    "Could not find a combined acoustic model. Please build your project.";
inline constexpr const char* kTextCannotOpenProject = "Could not open the project file.";
inline constexpr const char* kTextCannotRunBuilder = "Could not run sound table builder.";
inline constexpr const char* kTextBuilderNotFound = "Custom data builder failed or not found.";
inline constexpr const char* kTextNoOutputFile = "Custom data build failed, no output file.";
inline constexpr const char* kTextCannotOpenProcessed = "Could not open processed user data.";
// Outcome texts; kTextContinueAnyway starts with two line breaks, so its question sits one blank
// line below any text it follows.
inline constexpr const char* kTextBuildSucceeded = "Custom data built successfully.";
inline constexpr const char* kTextContinueAnyway = "\n\nDo you want to continue anyway?";
inline constexpr const char* kTextBuildFailed = "Build failed, see status text on the top for a possible reason.\n";
// %X prints the code in upper-case hexadecimal after the literal 0x and takes an unsigned int
// argument; the next string is the variant with no number, ending in a line break so the system's
// own message starts on a new line.
inline constexpr const char* kTextSystemErrorCode = "\nThe following system error occurred: 0x%X\n";
inline constexpr const char* kTextSystemError = "\nThe following system error occurred:\n";
// %d takes a signed int and has no trailing line break, so it can close a message.
inline constexpr const char* kTextReturnCode = "\nThe last process return code was: %d";
// Ends in a line break, as kTextBuildFailed does, so further detail starts on its own line.
inline constexpr const char* kTextExportFailed = "Could not export to the specified file.\n";

// Download and firmware update (format argument: the port name).
inline constexpr const char* kTextDownloadingFirmware = "Downloading firmware to \"%s\"...";
inline constexpr const char* kTextDownloadingData = "Downloading custom data to \"%s\"...";
inline constexpr const char* kTextConnection = "Connection...";
inline constexpr const char* kTextFirmwareDownloaded = "Firmware downloaded successfully.";
inline constexpr const char* kTextDataDownloaded = "Custom data downloaded successfully.";
// Ends with a line break, and kTextCheckConnection starts with one, so together they put a line
// between the failure and the advice.
inline constexpr const char* kTextDownloadFailed =
    "Download failed, see status text on the top for a possible reason.\n";
inline constexpr const char* kTextCheckConnection = "\nYou may check connection and settings and try again.";
// Cancellation and the problems found when reading a firmware update file.
inline constexpr const char* kTextCanceled = "Operation has been canceled.";
inline constexpr const char* kTextCannotOpenFirmware = "Could not open firmware file.";
inline constexpr const char* kTextInvalidSignature = "Invalid signature in update file.";
inline constexpr const char* kTextInvalidFirmwareFormat = "Invalid format in firmware file.";
inline constexpr const char* kTextChecksumFailed = "Checksum verification failed.";

// Captions of the message boxes.
inline constexpr const char* kCaptionError = "Error";
// Caption used beside kCaptionError for message boxes that are warnings.
inline constexpr const char* kCaptionWarning = "Warning";

// File dialogs: description and patterns.
inline constexpr const char* kFilterAllProjects = "All Supported Files (*.qxp;*.amc;*.rsc)";
inline constexpr const char* kPatternAllProjects = "*.qxp;*.amc;*.rsc";
// Same as the filter above without *.qxp, for the grammar project kinds only.
inline constexpr const char* kFilterAllGrammarProjects = "All Supported Files (*.amc;*.rsc)";
inline constexpr const char* kPatternAllGrammarProjects = "*.amc;*.rsc";
// One filter per project kind, in the same order as the combined lists above.
inline constexpr const char* kFilterSoundTableProject = "QuickSynthesis Project (*.qxp)";
inline constexpr const char* kPatternSoundTableProject = "*.qxp";
inline constexpr const char* kFilterCombinedProject = "Acoustic Model Combiner Project (*.amc)";
inline constexpr const char* kPatternCombinedProject = "*.amc";
inline constexpr const char* kFilterSingleGrammarProject = "QuickT2SI Project (*.rsc)";
inline constexpr const char* kPatternSingleGrammarProject = "*.rsc";
// Used by the header export, the one save dialog among these filters.
inline constexpr const char* kFilterHeader = "Arduino or C/C++ Header (*.h)";
inline constexpr const char* kPatternHeader = "*.h";
// Firmware update files, matched by an upper-case extension.
inline constexpr const char* kFilterFirmware = "Orvani Firmware (*.ORNFW)";
inline constexpr const char* kPatternFirmware = "*.ORNFW";

}  // namespace update
