// The data builder's numbered errors: each stops the run, prints one line on
// standard error and becomes the exit code.
#pragma once

#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pack {

enum PackErrorCode : int {
    kErrNoVendorInstallation = 1,
    kErrUnknownArgument = 2,
    kErrUnexpectedOption = 3,
    kErrMissingOption = 4,
    kErrCannotOpenResponseFile = 5,
    kErrInputSpecifiedIncorrectly = 6,
    kErrInputAlreadySpecified = 7,
    kErrUnsupportedInputType = 8,
    kErrCannotOpenInput = 9,
    kErrInvalidInputData = 10,
    kErrInputsMissing = 11,
    kErrTooManyGrammars = 12,
    kErrCannotCreateOutput = 13,
    kErrCannotUpdateOutput = 14,
    kErrCannotOpenOutput = 15,
    kErrCannotReadOutput = 16,
    kErrInvalidOutputData = 17,
    kErrUnexpectedOutputFormat = 18,
    kErrInvalidOutputChecksum = 19,
    kErrOutOfDataMemory = 20,
};

// The exit code of a code outside the table.
inline constexpr int kUnknownErrorExitCode = -1;

// The message of an error with its arguments filled into the "%s" and "%d"
// places in order, ending with a line end. Codes outside 1..20 give
// "Error: unknown\n".
std::string FormatPackError(int code, const std::vector<std::string>& arguments);

// Prints the message and answers the exit code (the code itself, or
// kUnknownErrorExitCode for a code outside the table).
int ReportPackError(std::ostream& error_stream, int code, const std::vector<std::string>& arguments);

// Thrown by the stages of a run; the run reports the first one and stops.
class CPackError : public std::runtime_error {
public:
    CPackError(int code, std::vector<std::string> arguments = {});
    int code() const { return code_; }
    const std::vector<std::string>& arguments() const { return arguments_; }

private:
    int code_;
    std::vector<std::string> arguments_;
};

}  // namespace pack
