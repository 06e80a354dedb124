// koltaflash as a whole: command line, device run, memory dump.
#pragma once

#include <string>
#include <vector>

#include "flash/boot_link.h"
#include "flash/flash_image.h"
#include "flash/loader_console.h"
#include "flash/port_directory.h"

namespace flash {

struct LoaderEnvironment {
    ILoaderConsole& console;
    SerialFactory makeSerial;
    IPortDirectory& ports;
};

// args: the arguments after the program name. Returns the exit status
// (0, a message code, or -1).
int RunLoader(const std::vector<std::string>& args, LoaderEnvironment& environment);

// Writes the whole image; false when the file cannot be written.
bool DumpImage(const std::string& fileName, const FlashImage& image);

}  // namespace flash
