// koltapack's reader of the linker's HEX output: any text gives an image no
// larger than the area, or one of errors 18 to 20.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "pack/command_line.h"
#include "pack/hex_image.h"
#include "pack/pack_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    // Eight bytes choose the area (any two addresses, as a direct caller
    // might give them), the rest is the HEX text.
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    for (int i = 0; i < 4; ++i) first = first << 8 | data[i];
    for (int i = 4; i < 8; ++i) last = last << 8 | data[i];
    std::istringstream text(std::string(reinterpret_cast<const char*>(data) + 8, size - 8));
    try {
        const std::vector<std::uint8_t> image = pack::ReadHexImage(text, "out.hex", first, last);
        if (image.size() > pack::kFlashSize) std::abort();
        if (!image.empty() && std::uint64_t{first} + image.size() - 1 > last) std::abort();
    } catch (const pack::CPackError& error) {
        if (error.code() < 18 || error.code() > 20) std::abort();
    }
    return 0;
}
