/*
 * Collects the command-line arguments and returns the exit code of RunBlipwave, whose messages go
 * to standard output.
 */
#include <iostream>
#include <string>
#include <vector>

#include "blip/blipwave.h"
#include "common/platform/program_arguments.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args = platform::ProgramArguments(argc, argv);
  return blip::RunBlipwave(args, std::cout);
}
