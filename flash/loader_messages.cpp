/*
 * Turns the loader's numbered codes into message lines. A fixed table pairs each code with its
 * format and a shape that says which MessageArgs fields fill it. MessageText looks the code up and
 * formats it, or gives "Error: unknown". ReportError and ReportWarning both print that text on the
 * error stream; only ReportError returns an exit status.
 */
#include "flash/loader_messages.h"

#include <array>

namespace flash {

namespace {

// A shape names which MessageArgs fields a format takes, and in what order.
enum class Shape { kNone, kText, kLineAndFile, kVersions };

struct MessageEntry {
    int code;
    Shape shape;
    const char* format;
};

// The table covers codes 1 to 19. kSuccess has no entry, so reporting 0 prints "Error: unknown"
// and returns -1.
constexpr std::array<MessageEntry, 19> kMessages{{
    {kUnknownArgument, Shape::kText, "Error: unknown command line argument (%s)\n"},
    {kUnexpectedOption, Shape::kText, "Error: unexpected command option (%s)\n"},
    {kMissingOption, Shape::kNone, "Error: missing command option { -p | -b }\n"},
    {kCannotOpenResponseFile, Shape::kText, "Error: cannot open response file (%s)\n"},
    {kCannotOpenInputFile, Shape::kText, "Error: cannot open input file (%s)\n"},
    {kUnexpectedFormat, Shape::kLineAndFile, "Error: unexpected format at line %d in input file (%s)\n"},
    {kInvalidChecksum, Shape::kLineAndFile, "Error: invalid checksum at line %d in input file (%s)\n"},
    {kOutOfMemory, Shape::kLineAndFile, "Error: out of available memory at line %d in file (%s)\n"},
    {kCrossingSegment, Shape::kLineAndFile, "Warning: crossing segment boundary at line %d in file (%s)\n"},
    {kCannotOpenDevice, Shape::kText, "Error: cannot open target device (%s)\n"},
    {kCannotEnterBootloader, Shape::kNone, "Error: cannot enter bootloader\n"},
    {kHighSpeedFailed, Shape::kNone, "Error: high speed failed\n"},
    {kUnknownTargetDevice, Shape::kNone, "Error: unknown target device\n"},
    {kUnknownTargetFlash, Shape::kNone, "Error: unknown target flash\n"},
    {kEraseFailed, Shape::kNone, "Error: failed erasing sector\n"},
    {kProgramFailed, Shape::kNone, "Error: failed programming block\n"},
    {kVerifyFailed, Shape::kNone, "Error: failed verifying block\n"},
    {kFirmwareVersionMismatch, Shape::kVersions,
     "Error: firmware version mismatch (found %X.%02X, expected %X.%02X)\n"},
    {kTargetDeviceMismatch, Shape::kNone, "Error: target device mismatch (check file signature)\n"},
}};

// This is a linear scan where the first match wins. It returns nullptr for a code the table lacks.
const MessageEntry* FindMessage(int code) {
    for (const MessageEntry& entry : kMessages) {
        if (entry.code == code) return &entry;
    }
    return nullptr;
}

std::string Format(const MessageEntry& entry, const MessageArgs& args) {
// The formats come from the table above, each used with the arguments its shape names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat-security"
    switch (entry.shape) {
        case Shape::kNone: return FormatText(entry.format);
        case Shape::kText: return FormatText(entry.format, args.text.c_str());
        // The line comes before the text, matching the %d then %s order of these formats.
        case Shape::kLineAndFile: return FormatText(entry.format, args.line, args.text.c_str());
        case Shape::kVersions:
            // %02X pads the minor number, so found 1 and 5 print as "1.05".
            return FormatText(entry.format, args.foundMajor, args.foundMinor, args.expectedMajor,
                              args.expectedMinor);
    }
#pragma GCC diagnostic pop
    // This is reached only when the shape holds a value outside the enum.
    return {};
}

}  // namespace

std::string MessageText(int code, const MessageArgs& args) {
    const MessageEntry* entry = FindMessage(code);
    // Unlike the table's messages, this text has no trailing newline.
    if (entry == nullptr) return "Error: unknown";
    return Format(*entry, args);
}

int ReportError(ILoaderConsole& console, int code, const MessageArgs& args) {
    const MessageEntry* entry = FindMessage(code);
    console.Error(MessageText(code, args));
    // The code is looked up again here only to choose between returning the code itself and
    // kUnknownCodeExit.
    return entry == nullptr ? kUnknownCodeExit : code;
}

void ReportWarning(ILoaderConsole& console, int code, const MessageArgs& args) {
    // This prints the same text an error would, but it returns nothing, and the caller goes on.
    console.Error(MessageText(code, args));
}

}  // namespace flash
