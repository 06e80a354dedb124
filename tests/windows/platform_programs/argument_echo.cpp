/*
 * Prints each argument as "[argument]" on its own line and "done" on standard error, and exits
 * with the argument count; "--hang" first instead prints "hanging" and sleeps forever.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "common/platform/clock.h"
#include "common/platform/program_arguments.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments = platform::ProgramArguments(argc, argv);
    if (!arguments.empty() && arguments[0] == "--hang") {
        std::printf("hanging\n");
        std::fflush(stdout);
        for (;;) platform::SleepMs(1000);
    }
    for (const std::string& argument : arguments) std::printf("[%s]\n", argument.c_str());
    std::fprintf(stderr, "done\n");
    return static_cast<int>(arguments.size());
}
