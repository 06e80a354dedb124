// The blipwave program: one wave file per token of a range.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace blip {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;

// Runs blipwave with the arguments after the program name; the usage text
// and the error line go to `out`. Returns the exit code.
int RunBlipwave(const std::vector<std::string>& args, std::ostream& out);

}  // namespace blip
