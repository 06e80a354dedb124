/*
 * Asks isatty whether the standard error descriptor is a terminal.
 */
#include "common/platform/console.h"

#include <unistd.h>

namespace platform {

bool StandardErrorIsConsole() { return ::isatty(STDERR_FILENO) != 0; }

}  // namespace platform
