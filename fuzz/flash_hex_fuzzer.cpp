// koltaflash's Intel HEX reader on any file: never crashes, never writes
// outside the 1 MB image, and answers 0 or one of its message codes.
#include <cstdint>
#include <cstdlib>

#include "flash/hex_reader.h"
#include "fuzz_input_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CFuzzInputFile file(data, size);
    if (!file.Ok()) return 0;
    static flash::FlashImage image;
    flash::CapturingConsole console;
    flash::HexReadSettings settings;
    // The first byte picks the device's limits, so both flash sizes, the
    // signature check and the segment limit are exercised.
    if (size > 0) {
        settings.flashLimit = (data[0] & 1) ? 0x100000 : 0x80000;
        settings.expectedSignature = (data[0] >> 1) % 3;
        settings.skipSegment = (data[0] & 0x80) ? (data[0] & 0x1F) : flash::kNoSegmentLimit;
    }
    const flash::HexReadResult result = flash::ReadHexImage(file.Path(), settings, image, console);
    if (result.code != 0 && (result.code < 5 || result.code > 8) && result.code != 19) std::abort();
    if (image.bytes.size() != flash::kImageSize) std::abort();
    return 0;
}
