// The program's command-line arguments as UTF-8 text, whatever the system
// hands over: on Windows they are read once from the UTF-16 command line, so
// names outside the ANSI code page reach the program intact.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The arguments after the program name.
std::vector<std::string> ProgramArguments(int argc, char** argv);

}  // namespace platform
