// Reading the linker's Intel HEX output into the image of the custom data area.
#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace pack {

// Value of image bytes inside the used range that no kept record covers:
// the erased state of flash.
inline constexpr std::uint8_t kUnwrittenByte = 0xFF;

// Reads every line of `text` as a record and answers the bytes of the area
// [data_address, end_address] from offset 0 up to the highest byte written.
// Records below the area are skipped, and so are records made only of 0xFF
// once a gap between records has been seen. Throws error 18 (malformed
// record), 19 (checksum) or 20 (data at or beyond the end of the area,
// including a record that starts inside and runs past it), naming `path`.
std::vector<std::uint8_t> ReadHexImage(std::istream& text, const std::string& path, std::uint32_t data_address,
                                       std::uint32_t end_address);

}  // namespace pack
