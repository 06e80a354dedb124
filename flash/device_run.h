// The device run: from opening the port to letting the module run its new
// program, with the console lines the desktop program follows.
#pragma once

#include "flash/boot_link.h"
#include "flash/command_line.h"
#include "flash/flash_image.h"
#include "flash/loader_console.h"

namespace flash {

inline constexpr int kEnterRetries = 10;
inline constexpr std::uint32_t kProbeRegisterSettleMs = 10;

// Returns the exit code; the failure's message is already printed.
int RunDevice(const LoaderOptions& options, BootLink& link, FlashImage& image, ILoaderConsole& console);

}  // namespace flash
