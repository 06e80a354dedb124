// The module's code flash: the chips the loader knows, their sector layout,
// and which sectors an image needs erased.
#pragma once

#include <cstdint>
#include <vector>

#include "flash/flash_image.h"

namespace flash {

inline constexpr std::uint32_t kDefaultFlashLimit = 0x80000;

struct FlashLayout {
    std::uint16_t identifier = 0;
    std::uint32_t size = kDefaultFlashLimit;
    bool known = false;                    // false: uniform 4096-byte sectors
    std::vector<std::uint8_t> sectorUnits;  // sector sizes in 4096-byte units, in address order
};

struct Sector {
    std::uint32_t start;
    std::uint32_t units;
};

// The layout of the chip with this identifier (the uniform one for an unknown chip).
FlashLayout LayoutForChip(std::uint16_t identifier);

// The sectors of a layout in address order.
std::vector<Sector> SectorsOf(const FlashLayout& layout);

struct ErasePlan {
    std::vector<std::uint32_t> sectors;  // start addresses, in address order
    int usedUnits = 0;
    std::uint32_t lowestAddress = kImageSize;  // kImageSize when nothing is used
};

// A known chip erases every sector with a used unit; the uniform layout
// erases each used unit.
ErasePlan PlanErase(const FlashLayout& layout, const FlashImage& image);

}  // namespace flash
