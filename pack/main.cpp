// koltapack: builds the custom data image of the module from the outputs of
// the chip vendor's design tools.
#include <iostream>
#include <string>
#include <vector>

#include "common/platform/program_arguments.h"
#include "pack/data_builder.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    return pack::RunDataBuilder(arguments, std::cout, std::cerr);
}
