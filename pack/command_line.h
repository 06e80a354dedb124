// The data builder's command line: response files, options and the FILES
// arguments with their wildcard expansion.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pack {

inline constexpr const char* kDefaultOutputPrefix = "userdata";
inline constexpr std::uint32_t kDefaultDataAddress = 0x2C000;
inline constexpr std::uint32_t kDefaultEndAddress = 0x7BFFF;
// The module's flash: the custom data area must lie inside it.
inline constexpr std::uint32_t kFlashSize = 0x100000;

inline constexpr const char* kUsageText =
    "Arguments: [-o <out-prefix>] [-d <data-addr>] [-e <data-addr>] FILES...\n\n"
    "\t<out-prefix>\t is the output file path (without extension)\n"
    "\t<data-addr> \t is an integer number in C format\n\n"
    "\t<end-addr>  \t is an integer number in C format\n\n"
    "\t            \t (inputs are generated .h and .mco files with SX data)\n";

struct PackSettings {
    std::string output_prefix;  // empty means kDefaultOutputPrefix
    std::uint32_t data_address = kDefaultDataAddress;
    std::uint32_t end_address = kDefaultEndAddress;
    std::vector<std::string> file_arguments;  // in command-line order, not yet expanded

    std::string OutputPrefix() const { return output_prefix.empty() ? kDefaultOutputPrefix : output_prefix; }
};

// One line of a response file split into its tokens (quoting rules in the
// definition).
std::vector<std::string> SplitResponseLine(std::string_view line);

// Replaces every "@file" argument by the tokens of that file. Throws error 5
// with the name after the "@" when the file cannot be opened.
std::vector<std::string> ExpandResponseFiles(const std::vector<std::string>& arguments);

// A C integer literal (decimal, 0x hexadecimal, 0 octal) as a 32-bit value;
// text that is not a number gives 0.
std::uint32_t ParseCInteger(std::string_view text);

// Options and FILES arguments. Throws error 2 with the argument text for an
// unknown option or an option without its value, and for a data area that
// does not lie inside the module's flash or ends before it starts (the
// offending options and values as the text).
PackSettings ParseOptions(const std::vector<std::string>& arguments);

// Wildcard match of one file name, "*" and "?" only, ignoring ASCII case:
// the vendor's tools name their outputs in Windows fashion (".H", ".MCO"),
// and a pattern should find them as it did where names ignore case.
bool MatchesWildcard(std::string_view name, std::string_view pattern);

// Expands the FILES arguments: "\" becomes "/", wildcard patterns become the
// sorted names that match. Throws error 6 for a pattern without a match, a
// folder that cannot be searched, or an empty result.
std::vector<std::string> ExpandFileArguments(const std::vector<std::string>& file_arguments);

}  // namespace pack
