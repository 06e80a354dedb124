// The loader's command line: options with "-" or "/", response files, usage.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace flash {

inline constexpr const char* kUsageText =
    "Arguments: -p <out-port> -c <hex-file> [-nofast]\n\nWhere:\n\t<out-port>\tis the device name of connected "
    "serial port\n\t\t\tor the handle of an open serial device (as ':<handle>')\n\n\t<hex-file>\tis the file name "
    "of user program to download\n\n\t-nofast\t\tlimits the baudrate to 115200\n\t\t\t(does not use 230400 for "
    "transfers)\n\n";

// No "-skiph": HEX data of every segment is taken.
inline constexpr int kNoSegmentLimit = std::numeric_limits<int>::max();

struct LoaderOptions {
    std::string port;
    std::string hexFile;
    bool noFast = false;
    bool verifyOnly = false;
    bool debug = false;
    std::string dumpFile;  // empty: no dump
    int skipSegment = kNoSegmentLimit;
};

struct CommandLine {
    bool showUsage = false;  // started without any argument
    int code = 0;            // 0, or the message code of the first failure
    std::string codeText;    // the text that message names
    LoaderOptions options;
};

// Replaces every "@file" argument by the file's non-empty, trimmed lines.
// Returns false (with the file name) when a response file cannot be opened.
bool ExpandResponseFiles(std::vector<std::string>& args, std::string& failedFile);

// args: the arguments after the program name.
CommandLine ParseCommandLine(std::vector<std::string> args);

}  // namespace flash
