// Whether the program talks to a person at a console or to a pipe or file.
#pragma once

namespace platform {

// Standard error is a terminal (a console window on Windows), so progress
// may redraw a line in place.
bool StandardErrorIsConsole();

}  // namespace platform
