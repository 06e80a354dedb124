#include "common/platform/program_arguments.h"

#include <windows.h>
#include <shellapi.h>

#include <memory>

#include "common/platform/wide_text.h"

namespace platform {

std::vector<std::string> ProgramArguments(int argc, char** argv) {
    int count = 0;
    const std::unique_ptr<LPWSTR, decltype(&::LocalFree)> wide(::CommandLineToArgvW(::GetCommandLineW(), &count),
                                                               &::LocalFree);
    if (!wide) {
        // Without the wide command line the runtime's own (ANSI) view is the best there is.
        if (argc < 1 || !argv) return {};
        return std::vector<std::string>(argv + 1, argv + argc);
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide.get()[i]));
    return arguments;
}

}  // namespace platform
