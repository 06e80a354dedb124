/*
 * Translates the English texts composed by the lower layers by matching them against the printf
 * formats they were built from. The first call compiles every format in kFormats into a regular
 * expression, which is kept for the life of the program. LayerText then walks a composed text:
 * wherever a part may begin, it tries every format anchored there and keeps the longest match that
 * ends on a part boundary. Render looks up that format's translation in the LayerText context and
 * fills its conversions with the captured arguments in order, passing text arguments through
 * LayerText again. Anything that no format matches is copied unchanged.
 */
#include "desk/app/layer_texts.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QRegularExpression>
#include <QtCore/QtGlobal>

#include <array>
#include <vector>

namespace desk {
namespace {

// Every text the layers below the GUI may show, as the format that composes it. A change of
// a layer's text is a change here too (the translation test compares both).
constexpr std::array kFormats = {
    // Captions of message boxes.
    QT_TRANSLATE_NOOP("LayerText", "Error"),
    QT_TRANSLATE_NOOP("LayerText", "Warning"),
    QT_TRANSLATE_NOOP("LayerText", "Information"),
    QT_TRANSLATE_NOOP("LayerText", "Confirmation"),
    // Module operations: failures, outcomes and prompts.
    QT_TRANSLATE_NOOP("LayerText", "Could not check device memory.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not create command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not enter control mode.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not erase command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not erase message %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not export command %d in group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not import command %d in group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not leave control mode.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not load language settings.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not play message %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not play sentence %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not play tone %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not query input pin %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not query output pin %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read active group mask.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read command count for group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read grammar %d words count.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read grammars count.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read label for command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read label for sound table.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read length for message %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read message %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read optional sound table.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read params for command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read params for sound table.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read status for message %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read version ID.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read word %d label in grammar %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not read word %d length in grammar %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not receive token with %d bits, rejection %d, timeout %d ms.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not recognize commands in group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not recognize word in set %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not record message %d with %d bits, timeout %d ms.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not remove command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not rename command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not reset all memory.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not save language permanently.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not send token %d with %d bits, delayed by %d ms.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set confidence knob.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set fast recognition.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set language.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set microphone distance.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set reply delay.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set strictness level.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set timeout.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not set trailing silence.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not start real-time lipsync with threshold %d and timeout %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not train command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not verify command %d of group %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Erasing memory...\n"),
    QT_TRANSLATE_NOOP("LayerText", "Exporting command %d in group %d...\r\n(Please wait)"),
    QT_TRANSLATE_NOOP("LayerText", "Fixing memory...\n"),
    QT_TRANSLATE_NOOP("LayerText", "Importing command %d in group %d...\r\n(Please wait)"),
    QT_TRANSLATE_NOOP("LayerText", "Interrupted.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Listening..."),
    QT_TRANSLATE_NOOP("LayerText", "Memory full.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply to real-time lipsync with threshold %d and timeout %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while playing message %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while playing sentence %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while playing tone %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while querying input pin %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while querying output pin %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while receiving token with %d bits, rejection %d, timeout %d ms.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while recording message %d with %d bits, timeout %d ms.\n"),
    QT_TRANSLATE_NOOP("LayerText", "No reply while sending token %d with %d bits, delayed by %d ms.\n"),
    QT_TRANSLATE_NOOP("LayerText", "RSC code/ROM versions don't match"),
    QT_TRANSLATE_NOOP("LayerText", "Read invalid params for sound table.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognition error: %s.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognition failed with error (0x%02X).\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognition failed. Could not retrieve error code.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognized a command. Could not retrieve which one.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognized a word. Could not retrieve which one.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognized command %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognized trigger word.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recognized word %d.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Recording..."),
    QT_TRANSLATE_NOOP("LayerText", "Speak now..."),
    QT_TRANSLATE_NOOP("LayerText", "Timeout expired.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Trained command %d is similar to command %d in the same group.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Trained command %d is similar to trigger word.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Trained command similar to another. Could not retrieve which one.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Training ended with error (0x%02X).\n"),
    QT_TRANSLATE_NOOP("LayerText", "Training ended with error. Could not retrieve error code.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Training error: %s.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Unexpected or invalid data.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Unexpected reply (0x%02X) or invalid arguments.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Unexpected reply (0x%02X).\n"),
    // The module's recognition error names (argument of "Training error: %s.").
    QT_TRANSLATE_NOOP("LayerText", "too long (memory overflow)"),
    QT_TRANSLATE_NOOP("LayerText", "too noisy"),
    QT_TRANSLATE_NOOP("LayerText", "spoke too soft"),
    QT_TRANSLATE_NOOP("LayerText", "spoke too loud"),
    QT_TRANSLATE_NOOP("LayerText", "spoke too soon"),
    QT_TRANSLATE_NOOP("LayerText", "too many segments/too complex"),
    QT_TRANSLATE_NOOP("LayerText", "invalid setup"),
    QT_TRANSLATE_NOOP("LayerText", "recognition failed"),
    QT_TRANSLATE_NOOP("LayerText", "recognition result is inaccurate"),
    QT_TRANSLATE_NOOP("LayerText", "recognition result is doubtful"),
    QT_TRANSLATE_NOOP("LayerText", "invalid SD/SV template"),
    QT_TRANSLATE_NOOP("LayerText", "bad pattern durations"),
    QT_TRANSLATE_NOOP("LayerText", "reached limit of available RAM"),
    QT_TRANSLATE_NOOP("LayerText", "ran out of time to process"),
    QT_TRANSLATE_NOOP("LayerText", "net structure incompatibility"),
    QT_TRANSLATE_NOOP("LayerText", "trigger recognized Out of Vocabulary"),
    QT_TRANSLATE_NOOP("LayerText", "none of the above"),
    // Connection.
    QT_TRANSLATE_NOOP("LayerText", "Could not open the port \"%s\".\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not detect device connected to port \"%s\".\n"),
    QT_TRANSLATE_NOOP("LayerText", "Could not connect to device at port \"%s\".\n"),
    QT_TRANSLATE_NOOP("LayerText", "Error while closing the port \"%s\".\n"),
    QT_TRANSLATE_NOOP("LayerText", "Detected %s on %s..."),
    QT_TRANSLATE_NOOP("LayerText", "Connected to %s on %s"),
    QT_TRANSLATE_NOOP("LayerText", "Disconnected"),
    QT_TRANSLATE_NOOP("LayerText", "A \'%s\' device has been found, but the \"bridge\" software is not responding or it is outdated.\n\n"
     "Do you want to download the updated \"bridge\" software to the device?"),
    QT_TRANSLATE_NOOP("LayerText", "A \'%s\' device has been found, but the \"bridge\" software is not responding or it is outdated.\n\n"
     "You need to manually download the updated \"bridge\" software to the device (see instructions).\n"),
    QT_TRANSLATE_NOOP("LayerText", "The internal message memory check has failed.\nA recovery attempt will be performed, which may erase all "
     "messages."),
    QT_TRANSLATE_NOOP("LayerText", "Message recovery failed!"),
    // Command files.
    QT_TRANSLATE_NOOP("LayerText", "Cannot import commands while the module is busy!"),
    QT_TRANSLATE_NOOP("LayerText", "Cannot open the specified file!"),
    QT_TRANSLATE_NOOP("LayerText", "Invalid command file format or empty file!"),
    QT_TRANSLATE_NOOP("LayerText", "No more room for commands in group %d.\n\nImport may be incomplete!"),
    QT_TRANSLATE_NOOP("LayerText", "Failed to reduce command group %d.\n\nImport may be incomplete!"),
    QT_TRANSLATE_NOOP("LayerText", "Failed to resize command group %d.\n\nImport may be incomplete!"),
    QT_TRANSLATE_NOOP("LayerText", "Failed to import command data.\n\nImport may be incomplete!"),
    QT_TRANSLATE_NOOP("LayerText", "The export stopped before its end: \"%s\" was left as it was.\nThe commands exported up to the failure "
     "are in \"%s\"."),
    // Pin modes and message slot states shown in the lists.
    QT_TRANSLATE_NOOP("LayerText", "Output Low"),
    QT_TRANSLATE_NOOP("LayerText", "Output High"),
    QT_TRANSLATE_NOOP("LayerText", "Input Hi-Z"),
    QT_TRANSLATE_NOOP("LayerText", "Input Strong PU"),
    QT_TRANSLATE_NOOP("LayerText", "Input Weak PU"),
    QT_TRANSLATE_NOOP("LayerText", "Empty Slot"),
    QT_TRANSLATE_NOOP("LayerText", "Message Error"),
    QT_TRANSLATE_NOOP("LayerText", "Recorded Message"),
    // Code generation.
    QT_TRANSLATE_NOOP("LayerText", "No code generation template is available!"),
    QT_TRANSLATE_NOOP("LayerText", "No code generation template selected!"),
    QT_TRANSLATE_NOOP("LayerText", "Could not generate code: %s.\n"),
    QT_TRANSLATE_NOOP("LayerText", "the template's loops do not end"),
    QT_TRANSLATE_NOOP("LayerText", "the generated code grows without end"),
    QT_TRANSLATE_NOOP("LayerText", "the directive pattern is too long"),
    // Custom data and firmware update (shared with orvanictl).
    QT_TRANSLATE_NOOP("LayerText", "Preparing custom data"),
    QT_TRANSLATE_NOOP("LayerText", "List the project files to use..."),
    QT_TRANSLATE_NOOP("LayerText", "Updating firmware"),
    QT_TRANSLATE_NOOP("LayerText", "Set transfer options and download..."),
    QT_TRANSLATE_NOOP("LayerText", "Update Custom Data"),
    QT_TRANSLATE_NOOP("LayerText", "Update Firmware"),
    QT_TRANSLATE_NOOP("LayerText", "Processing project \"%s\"..."),
    QT_TRANSLATE_NOOP("LayerText", "Building custom data ..."),
    QT_TRANSLATE_NOOP("LayerText", "Running sound table builder..."),
    QT_TRANSLATE_NOOP("LayerText", "Running single grammar builder..."),
    QT_TRANSLATE_NOOP("LayerText", "Running combined grammar builder..."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find the project file."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find sound table data. Please build your project."),
    QT_TRANSLATE_NOOP("LayerText", "Project file has changed after build."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find a trigger grammar."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find a command grammar."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find any grammar data. Please build your project."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find an acoustic model. Please build your project."),
    QT_TRANSLATE_NOOP("LayerText", "Could not find a combined acoustic model. Please build your project."),
    QT_TRANSLATE_NOOP("LayerText", "Could not open the project file."),
    QT_TRANSLATE_NOOP("LayerText", "Could not run sound table builder."),
    QT_TRANSLATE_NOOP("LayerText", "Custom data builder failed or not found."),
    QT_TRANSLATE_NOOP("LayerText", "Custom data build failed, no output file."),
    QT_TRANSLATE_NOOP("LayerText", "Could not open processed user data."),
    QT_TRANSLATE_NOOP("LayerText", "Custom data built successfully."),
    QT_TRANSLATE_NOOP("LayerText", "\n\nDo you want to continue anyway?"),
    QT_TRANSLATE_NOOP("LayerText", "Build failed, see status text on the top for a possible reason.\n"),
    QT_TRANSLATE_NOOP("LayerText", "\nThe following system error occurred: 0x%X\n"),
    QT_TRANSLATE_NOOP("LayerText", "\nThe following system error occurred:\n"),
    QT_TRANSLATE_NOOP("LayerText", "\nThe last process return code was: %d"),
    QT_TRANSLATE_NOOP("LayerText", "Could not export to the specified file.\n"),
    QT_TRANSLATE_NOOP("LayerText", "Downloading firmware to \"%s\"..."),
    QT_TRANSLATE_NOOP("LayerText", "Downloading custom data to \"%s\"..."),
    QT_TRANSLATE_NOOP("LayerText", "Connection..."),
    QT_TRANSLATE_NOOP("LayerText", "Firmware downloaded successfully."),
    QT_TRANSLATE_NOOP("LayerText", "Custom data downloaded successfully."),
    QT_TRANSLATE_NOOP("LayerText", "Download failed, see status text on the top for a possible reason.\n"),
    QT_TRANSLATE_NOOP("LayerText", "\nYou may check connection and settings and try again."),
    QT_TRANSLATE_NOOP("LayerText", "Operation has been canceled."),
    QT_TRANSLATE_NOOP("LayerText", "Could not open firmware file."),
    QT_TRANSLATE_NOOP("LayerText", "Invalid signature in update file."),
    QT_TRANSLATE_NOOP("LayerText", "Invalid format in firmware file."),
    QT_TRANSLATE_NOOP("LayerText", "Checksum verification failed."),
    QT_TRANSLATE_NOOP("LayerText", "All Supported Files (*.qxp;*.amc;*.rsc)"),
    QT_TRANSLATE_NOOP("LayerText", "All Supported Files (*.amc;*.rsc)"),
    QT_TRANSLATE_NOOP("LayerText", "QuickSynthesis Project (*.qxp)"),
    QT_TRANSLATE_NOOP("LayerText", "Acoustic Model Combiner Project (*.amc)"),
    QT_TRANSLATE_NOOP("LayerText", "QuickT2SI Project (*.rsc)"),
    QT_TRANSLATE_NOOP("LayerText", "Arduino or C/C++ Header (*.h)"),
    QT_TRANSLATE_NOOP("LayerText", "Orvani Firmware (*.ORNFW)"),
    // The system's error texts.
    QT_TRANSLATE_NOOP("LayerText", "The operation completed successfully."),
    QT_TRANSLATE_NOOP("LayerText", "Incorrect function."),
    QT_TRANSLATE_NOOP("LayerText", "The system cannot find the file specified."),
    QT_TRANSLATE_NOOP("LayerText", "The system cannot find the path specified."),
    QT_TRANSLATE_NOOP("LayerText", "Access is denied."),
    QT_TRANSLATE_NOOP("LayerText", "The handle is invalid."),
    QT_TRANSLATE_NOOP("LayerText", "Not enough memory resources are available to process this command."),
    QT_TRANSLATE_NOOP("LayerText", "The request is not supported."),
    QT_TRANSLATE_NOOP("LayerText", "The device is not ready."),
    QT_TRANSLATE_NOOP("LayerText", "The device does not recognize the command."),
    QT_TRANSLATE_NOOP("LayerText", "Data error (cyclic redundancy check)."),
    QT_TRANSLATE_NOOP("LayerText", "The program issued a command but the command length is incorrect."),
    QT_TRANSLATE_NOOP("LayerText", "The system cannot write to the specified device."),
    QT_TRANSLATE_NOOP("LayerText", "The system cannot read from the specified device."),
    QT_TRANSLATE_NOOP("LayerText", "A device attached to the system is not functioning."),
    QT_TRANSLATE_NOOP("LayerText", "The process cannot access the file because it is being used by another process."),
    QT_TRANSLATE_NOOP("LayerText", "Reached the end of the file."),
    QT_TRANSLATE_NOOP("LayerText", "The file exists."),
    QT_TRANSLATE_NOOP("LayerText", "The parameter is incorrect."),
    QT_TRANSLATE_NOOP("LayerText", "The pipe has been ended."),
    QT_TRANSLATE_NOOP("LayerText", "There is not enough space on the disk."),
    QT_TRANSLATE_NOOP("LayerText", "The data area passed to a system call is too small."),
    QT_TRANSLATE_NOOP("LayerText", "The filename, directory name, or volume label syntax is incorrect."),
    QT_TRANSLATE_NOOP("LayerText", "The requested resource is in use."),
    QT_TRANSLATE_NOOP("LayerText", "Cannot create a file when that file already exists."),
    QT_TRANSLATE_NOOP("LayerText", "The wait operation timed out."),
    QT_TRANSLATE_NOOP("LayerText", "No more data is available."),
    QT_TRANSLATE_NOOP("LayerText", "The I/O operation has been aborted because of either a thread exit or an application request."),
    QT_TRANSLATE_NOOP("LayerText", "Overlapped I/O operation is in progress."),
    QT_TRANSLATE_NOOP("LayerText", "Cannot complete this function."),
    QT_TRANSLATE_NOOP("LayerText", "The specified program requires a newer version of Windows."),
    QT_TRANSLATE_NOOP("LayerText", "The device is not connected."),
    QT_TRANSLATE_NOOP("LayerText", "The operation was canceled by the user."),
    QT_TRANSLATE_NOOP("LayerText", "An attempt was made to perform an initialization operation when initialization has already been completed."),
    QT_TRANSLATE_NOOP("LayerText", "This operation returned because the timeout period expired."),
    QT_TRANSLATE_NOOP("LayerText", "Unknown error %u (0x%08X)."),
};

// Pairs a source format with the regular expression that recognizes texts built from it. The
// source format stays the key for the translation lookup. format points at a string literal of
// kFormats, so it lives as long as the program.
struct CompiledFormat {
  const char* format;
  QRegularExpression pattern;
};

// One printf conversion: its length in the format and its character (0 for "%%").
struct Conversion {
  qsizetype length;
  QChar kind;
};

// Reads the conversion that starts at the '%' at position at. Only digits and 'l' are skipped as
// width or length, and the next character is the kind. For example, "%02X" gives length 4 and kind
// 'X', "%lu" gives length 3 and kind 'u', and "%%" gives length 2 and a null kind. Any other
// character, such as '-' or '.', is itself taken as the kind.
Conversion ReadConversion(const QString& format, qsizetype at) {
  qsizetype end = at + 1;
  while (end < format.size() && (format[end].isDigit() || format[end] == QLatin1Char('l'))) ++end;
  // A '%' with nothing usable after it runs to the end of the format and returns a null kind, so
  // callers treat it as a literal '%'.
  if (end >= format.size()) return {end - at, QChar()};
  if (format[end] == QLatin1Char('%')) return {end + 1 - at, QChar()};
  return {end + 1 - at, format[end]};
}

// Maps a conversion kind to a single capture group, so captures are numbered in the order of the
// format's conversions. Kinds not listed, 's' among them, take the text pattern, as do characters
// outside Latin-1 (toLatin1 gives 0). A last text conversion must be greedy, because a lazy group
// with nothing after it would capture nothing. With "Connected to %s on %s" against "Connected to
// module on COM3", the first group stops at the first " on " and the last group takes "COM3".
QString ConversionPattern(QChar kind, bool last) {
  switch (kind.toLatin1()) {
    // A signed decimal may carry a minus sign, while 'u' takes digits only. Both hex kinds accept
    // either letter case, whatever case the format uses.
    case 'd':
    case 'i': return QStringLiteral("(-?\\d+)");
    case 'u': return QStringLiteral("(\\d+)");
    case 'x':
    case 'X': return QStringLiteral("([0-9A-Fa-f]+)");
    case 'c': return QStringLiteral("(.)");
    // A text at the end of a format runs to the end of its line; inside one, as far as the
    // rest of the format allows.
    default: return last ? QStringLiteral("([^\\n]*)") : QStringLiteral("([^\\n]*?)");
  }
}

// Builds the regular expression for one format. Runs of literal text are escaped, each conversion
// becomes its capture group, and "%%" adds a '%' to the literal run. "Could not play tone %d.\n"
// becomes the escaped "Could not play tone ", then (-?\d+), then the escaped ".\n". The expression
// is not anchored: LayerText anchors it at the match offset and checks where it ends.
QRegularExpression PatternOf(const QString& format) {
  QString pattern;
  QString literal;
  // at is advanced inside the body, either by one literal character or by a whole conversion.
  for (qsizetype at = 0; at < format.size();) {
    if (format[at] != QLatin1Char('%')) {
      literal += format[at++];
      continue;
    }
    const Conversion conversion = ReadConversion(format, at);
    at += conversion.length;
    // A null kind is either "%%" or a '%' at the end of the format; both stay literal text.
    if (conversion.kind.isNull()) {
      literal += QLatin1Char('%');
      continue;
    }
    // The literal collected since the previous conversion is escaped as a whole, so a '%' from
    // "%%" is escaped together with its neighbours.
    pattern += QRegularExpression::escape(literal);
    literal.clear();
    // at already points past the conversion, so at >= format.size() tells whether it is the last
    // element of the format.
    pattern += ConversionPattern(conversion.kind, at >= format.size());
  }
  pattern += QRegularExpression::escape(literal);
  // With default options '.' does not match a line break, so the (.) of a %c conversion stays
  // within one line, like the text patterns.
  return QRegularExpression(pattern);
}

// Compiles the table once, on the first call, in the same order as kFormats. A function-local
// static is initialized only once, even when several threads make the first call at the same time.
const std::vector<CompiledFormat>& Compiled() {
  static const std::vector<CompiledFormat> compiled = [] {
    std::vector<CompiledFormat> list;
    list.reserve(kFormats.size());
    // fromUtf8 is the same conversion Render uses when it compares a translation with its source.
    for (const char* format : kFormats) list.push_back({format, PatternOf(QString::fromUtf8(format))});
    return list;
  }();
  return compiled;
}

// The translated format with the matched arguments in the places of its conversions, in
// order (the translations keep the conversions of their source, which a test checks).
QString Render(const CompiledFormat& entry, const QRegularExpressionMatch& match) {
  // Looks up the source format in the LayerText context. translate returns the source itself when
  // no installed translator has an entry for it.
  const QString translated = QCoreApplication::translate(kLayerTextContext, entry.format);
  // Without a translation, the matched text is returned exactly as it was, arguments included.
  if (translated == QString::fromUtf8(entry.format)) return match.captured(0);
  QString text;
  // Capture 0 is the whole match, so arguments start at 1. They are handed out in the order in
  // which the translated format names its conversions, whatever their kinds. Values are inserted
  // as captured, not reformatted: a "%02X" that matched "0A" inserts "0A" into whatever conversion
  // takes that place.
  int argument = 1;
  for (qsizetype at = 0; at < translated.size();) {
    if (translated[at] != QLatin1Char('%')) {
      text += translated[at++];
      continue;
    }
    // Conversions are read with the same rules as in PatternOf, so "%%" in a translation gives a
    // '%' and consumes no argument.
    const Conversion conversion = ReadConversion(translated, at);
    at += conversion.length;
    if (conversion.kind.isNull()) {
      text += QLatin1Char('%');
    } else if (argument <= match.lastCapturedIndex()) {
      const QString value = match.captured(argument++);
      // A text argument may itself be a layer text (an error name).
      text += conversion.kind == QLatin1Char('s') ? LayerText(value) : value;
    }
  }
  return text;
}

// A part of a composed text starts at its beginning or at a line break, and ends at its end,
// at a line break or with one: "Error" is no part of "Error: no port".
bool PartMayStart(const QString& text, qsizetype at) {
  // A part begins at the start of the text, on a line break, or right after one. Formats such as
  // "\n\nDo you want to continue anyway?" themselves begin with a line break.
  return at == 0 || text[at] == QLatin1Char('\n') || text[at - 1] == QLatin1Char('\n');
}
// end is the end of a non-empty match, so end - 1 is always inside the text. The last test accepts
// a match that ends with its own line break, as most failure formats do.
bool PartMayEnd(const QString& text, qsizetype end) {
  return end >= text.size() || text[end] == QLatin1Char('\n') || text[end] == QLatin1Char('\r') ||
         text[end - 1] == QLatin1Char('\n');
}

}  // namespace

// Walks the text once, from left to right. Where a part may start, every format is tried anchored
// at that position, and the longest non-empty match that ends on a part boundary wins. On equal
// lengths the earlier format in kFormats is kept, since only a strictly longer match replaces it.
// The winning match is rendered and skipped. Where nothing matches, one character is copied, and
// because the next position can only start a part after a line break, the rest of that line is
// copied unchanged.
QString LayerText(const QString& text) {
  const auto& formats = Compiled();
  QString result;
  // at only moves forward, by one character or by a whole match, so the loop always ends.
  for (qsizetype at = 0; at < text.size();) {
    const CompiledFormat* best = nullptr;
    QRegularExpressionMatch bestMatch;
    if (PartMayStart(text, at)) {
      for (const CompiledFormat& entry : formats) {
        // AnchorAtOffsetMatchOption makes a match begin exactly at at rather than anywhere after
        // it.
        QRegularExpressionMatch match =
            entry.pattern.match(text, at, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        // An empty match is refused because it would not move at forward. A non-empty match also
        // gives PartMayEnd an end past its start.
        if (match.hasMatch() && match.capturedLength(0) > 0 && PartMayEnd(text, match.capturedEnd(0)) &&
            (best == nullptr || match.capturedLength(0) > bestMatch.capturedLength(0))) {
          best = &entry;
          bestMatch = match;
        }
      }
    }
    // Either no format fits here or this is not a part start, so the character is kept as it is.
    if (best == nullptr) {
      result += text[at++];
      continue;
    }
    result += Render(*best, bestMatch);
    // Take "Could not open the port \"COM3\".\n" followed by a system error text. The first part
    // renders with COM3 passed through LayerText as a text argument. The system text starts after
    // the line break, so it is matched as a part of its own.
    at += bestMatch.capturedLength(0);
  }
  return result;
}

// Converts from UTF-8 and runs the same matching.
QString LayerText(const std::string& text) { return LayerText(QString::fromStdString(text)); }

// The span views the static array of pointers to string literals, so it stays valid for the whole
// run.
std::span<const char* const> LayerTextFormats() { return kFormats; }

}  // namespace desk
