// The loader's numbered messages: each failure prints one line on standard
// error and the program exits with the message's number.
#pragma once

#include <string>

#include "flash/loader_console.h"

namespace flash {

enum LoaderCode : int {
    kSuccess = 0,
    kUnknownArgument = 1,
    kUnexpectedOption = 2,
    kMissingOption = 3,
    kCannotOpenResponseFile = 4,
    kCannotOpenInputFile = 5,
    kUnexpectedFormat = 6,
    kInvalidChecksum = 7,
    kOutOfMemory = 8,
    kCrossingSegment = 9,
    kCannotOpenDevice = 10,
    kCannotEnterBootloader = 11,
    kHighSpeedFailed = 12,
    kUnknownTargetDevice = 13,
    kUnknownTargetFlash = 14,
    kEraseFailed = 15,
    kProgramFailed = 16,
    kVerifyFailed = 17,
    kFirmwareVersionMismatch = 18,
    kTargetDeviceMismatch = 19,
};

// The exit status of a code outside the table (the process shows it as 255).
inline constexpr int kUnknownCodeExit = -1;

// Everything a message may name; each message uses the fields its text needs.
struct MessageArgs {
    std::string text;  // an argument, option, file or port name
    int line = 0;      // line number in a HEX file
    unsigned foundMajor = 0, foundMinor = 0, expectedMajor = 0, expectedMinor = 0;
};

// The message text of a code, formatted with its arguments ("Error: unknown"
// for a code outside the table).
std::string MessageText(int code, const MessageArgs& args = {});

// ReportError: prints the message on the error stream and returns the exit
// status (the code itself, or -1 for a code outside the table).
int ReportError(ILoaderConsole& console, int code, const MessageArgs& args = {});

// Warning 9 is printed on the error stream like the errors, but never ends
// the program.
void ReportWarning(ILoaderConsole& console, int code, const MessageArgs& args);

}  // namespace flash
