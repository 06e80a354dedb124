// The memory image the loader writes: 1 MB of flash contents, and a map of
// the 4096-byte units the HEX file put data into.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace flash {

inline constexpr std::uint32_t kImageSize = 0x100000;
inline constexpr std::uint32_t kUnitSize = 4096;
inline constexpr std::uint32_t kUnitCount = kImageSize / kUnitSize;  // 256
inline constexpr std::uint32_t kBlockSize = 256;
inline constexpr std::uint32_t kBlocksPerUnit = kUnitSize / kBlockSize;  // 16
inline constexpr std::uint8_t kErased = 0xFF;
inline constexpr std::uint8_t kUnitUntouched = 0xFF;
inline constexpr std::uint8_t kUnitUsed = 0;

struct FlashImage {
    FlashImage() : bytes(kImageSize, kErased) { unitMap.fill(kUnitUntouched); }
    void Clear() {
        std::fill(bytes.begin(), bytes.end(), kErased);
        unitMap.fill(kUnitUntouched);
    }
    bool UnitUsed(std::uint32_t unit) const { return unitMap[unit] == kUnitUsed; }
    void MarkAddress(std::uint32_t address) { unitMap[address / kUnitSize] = kUnitUsed; }

    std::vector<std::uint8_t> bytes;                // kImageSize bytes, 0xFF where the file put nothing
    std::array<std::uint8_t, kUnitCount> unitMap;  // the sector map: kUnitUsed or kUnitUntouched
};

}  // namespace flash
