#include <iostream>
#include <string>
#include <vector>

#include "blip/blipwave.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  return blip::RunBlipwave(args, std::cout);
}
