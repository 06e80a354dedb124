// koltaflash: writes an Intel HEX image into the module's code flash through
// its serial boot loader.
#include <string>
#include <vector>

#include "flash/loader.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    flash::StdioConsole console;
    flash::LoaderEnvironment environment{console, flash::SystemSerialFactory(), flash::SystemPortDirectory()};
    return flash::RunLoader(args, environment) & 0xFF;
}
