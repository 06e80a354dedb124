// Reads an Intel HEX file into the flash image, with the file signature that
// ties an image to a module family.
#pragma once

#include <cstdint>
#include <string>

#include "flash/command_line.h"
#include "flash/flash_image.h"
#include "flash/loader_console.h"

namespace flash {

enum FileSignature : int { kNoSignature = 0, kOrvaniSignature = 1, kOrvani3Signature = 2 };

struct HexReadSettings {
    std::uint32_t flashLimit = 0x80000;     // data at or above this address does not fit
    int expectedSignature = kNoSignature;   // 0: any file is accepted
    int skipSegment = kNoSegmentLimit;      // data of 64 KB segments at or above this is ignored
};

struct HexReadResult {
    int code = 0;        // 0 or a message code (5 to 8, 19)
    int line = 0;        // the line a code 6 to 8 names
    int signature = kNoSignature;
};

// ReadHexImage: fills the image (first set to 0xFF, the map to untouched) from
// the file. Warning 9 goes to the console's error stream; reading goes on.
HexReadResult ReadHexImage(const std::string& fileName, const HexReadSettings& settings, FlashImage& image,
                           ILoaderConsole& console);

}  // namespace flash
