/*
 * Maps numbered errors to message texts and fills arguments into their placeholders. The code and
 * arguments travel in an exception whose what() is the finished message. The table is indexed by
 * code minus one, so it must keep the order of PackErrorCode.
 */
#include "pack/pack_error.h"

#include <iterator>

namespace pack {
namespace {

// Index = code - 1.
constexpr const char* kMessages[] = {
    "Error: cannot find QuickSynthesis(TM) installation\n",
    "Error: unknown command line argument (%s)\n",
    "Error: unexpected command option (%s)\n",
    "Error: missing command option { -p | -b }\n",
    "Error: cannot open response file (%s)\n",
    "Error: input specified incorrectly\n",
    "Error: input already specified (%s),(%s)\n",
    "Error: unsupported input file type (%s)\n",
    "Error: cannot open input file (%s)\n",
    "Error: invalid data in input file (%s)\n",
    "Error: input files missing or empty\n",
    "Error: too many grammars (%d > %d)\n",
    "Error: cannot create output file (%s)\n",
    "Error: cannot update output file (%s)\n",
    "Error: cannot open output file (%s)\n",
    "Error: cannot read output file (%s)\n",
    "Error: invalid data in output file (%s)\n",
    "Error: unexpected format in output file (%s)\n",
    "Error: invalid checksum in output file (%s)\n",
    "Error: out of data memory in file (%s)\n",
};
constexpr const char* kUnknownMessage = "Error: unknown\n";

// The known range follows the table size, so appending a message extends the codes that are
// accepted.
bool IsKnownCode(int code) { return code >= 1 && code <= static_cast<int>(std::size(kMessages)); }

}  // namespace

std::string FormatPackError(int code, const std::vector<std::string>& arguments) {
    if (!IsKnownCode(code)) return kUnknownMessage;
    const std::string format = kMessages[code - 1];
    std::string text;
    std::size_t next_argument = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        // Only %s and %d are placeholders; any other '%' and a trailing one are copied as they
        // stand.
        const bool placeholder = format[i] == '%' && i + 1 < format.size() && (format[i + 1] == 's' || format[i + 1] == 'd');
        if (!placeholder) {
            text += format[i];
            continue;
        }
        // A missing argument leaves the place empty and extra arguments are ignored. For example,
        // code 12 with {"30", "28"} gives "Error: too many grammars (30 > 28)".
        if (next_argument < arguments.size()) text += arguments[next_argument++];
        ++i;
    }
    return text;
}

int ReportPackError(std::ostream& error_stream, int code, const std::vector<std::string>& arguments) {
    error_stream << FormatPackError(code, arguments);
    error_stream.flush();
    // The message is flushed before returning, so it appears before the program exits with the
    // returned code.
    return IsKnownCode(code) ? code : kUnknownErrorExitCode;
}

CPackError::CPackError(int code, std::vector<std::string> arguments)
    : std::runtime_error(FormatPackError(code, arguments)), code_(code), arguments_(std::move(arguments)) {}

}  // namespace pack
