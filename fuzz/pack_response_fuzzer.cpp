// koltapack's response files and option parsing: any file gives tokens and
// settings inside the flash, or the usage error 2.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_input_file.h"
#include "pack/command_line.h"
#include "pack/pack_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInputFile file(data, size);
    if (!file.Ok()) return 0;
    try {
        const std::vector<std::string> tokens = pack::ExpandResponseFiles({"-o", "out", "@" + file.Path()});
        const pack::PackSettings settings = pack::ParseOptions(tokens);
        if (settings.data_address > settings.end_address || settings.end_address >= pack::kFlashSize) std::abort();
    } catch (const pack::CPackError& error) {
        if (error.code() != 2) std::abort();
    }
    return 0;
}
