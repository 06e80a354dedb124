/*
 * Maps a chip identifier to its flash sector layout and decides which sectors an image needs
 * erased. LayoutForChip searches a fixed table; an identifier not found there gets one-unit
 * sectors up to kDefaultFlashLimit, with known left false. SectorsOf turns the layout's unit
 * counts into sector start addresses. PlanErase checks those sectors against the image's unit map.
 */
#include "flash/flash_chip.h"

namespace flash {

namespace {

// sectorUnits gives each sector's size in 4096-byte units, in address order.
struct ChipEntry {
    std::uint16_t identifier;
    std::uint32_t size;
    std::vector<std::uint8_t> sectorUnits;
};

std::vector<std::uint8_t> Repeat(std::uint8_t units, int times) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(times), units);
}

std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The table is built once, on the first call. Each entry adds up to 15 × 16 + 16 = 256 units, and
// 256 × 4096 = 0x100000.
const std::vector<ChipEntry>& ChipTable() {
    // Top-boot and bottom-boot chips of 1 MB: fifteen 64 KB sectors and the small ones at the end or start.
    static const std::vector<ChipEntry> table = {
        {0x01DA, 0x100000, Join(Repeat(16, 15), {8, 2, 2, 4})},
        {0x015B, 0x100000, Join({4, 2, 2, 8}, Repeat(16, 15))},
    };
    return table;
}

}  // namespace

FlashLayout LayoutForChip(std::uint16_t identifier) {
    FlashLayout layout;
    layout.identifier = identifier;
    for (const ChipEntry& chip : ChipTable()) {
        if (chip.identifier == identifier) {
            layout.size = chip.size;
            layout.known = true;
            layout.sectorUnits = chip.sectorUnits;
            return layout;
        }
    }
    // An unknown chip gets 0x80000 / 4096 = 128 sectors of one unit each.
    layout.size = kDefaultFlashLimit;
    layout.sectorUnits = Repeat(1, static_cast<int>(kDefaultFlashLimit / kUnitSize));
    return layout;
}

std::vector<Sector> SectorsOf(const FlashLayout& layout) {
    std::vector<Sector> sectors;
    std::uint32_t unit = 0;
    for (std::uint8_t units : layout.sectorUnits) {
        // Starts build up from the unit counts; {4, 2, 2, 8, …} gives starts 0, 0x4000, 0x6000 and
        // 0x8000.
        sectors.push_back({unit * kUnitSize, units});
        unit += units;
    }
    return sectors;
}

ErasePlan PlanErase(const FlashLayout& layout, const FlashImage& image) {
    ErasePlan plan;
    for (std::uint32_t unit = 0; unit < kUnitCount; ++unit) {
        if (!image.UnitUsed(unit)) continue;
        ++plan.usedUnits;
        // lowestAddress stays at kImageSize until the first used unit is found, so it ends up
        // holding the lowest used address.
        if (plan.lowestAddress == kImageSize) plan.lowestAddress = unit * kUnitSize;
    }
    for (const Sector& sector : SectorsOf(layout)) {
        const std::uint32_t first = sector.start / kUnitSize;
        // The unit < kUnitCount bound keeps the index inside unitMap when a sector runs past 1 MB.
        for (std::uint32_t unit = first; unit < first + sector.units && unit < kUnitCount; ++unit) {
            if (image.UnitUsed(unit)) {
                // The break adds each sector only once, at its first used unit, so the starts stay
                // in address order.
                plan.sectors.push_back(sector.start);
                break;
            }
        }
    }
    return plan;
}

}  // namespace flash
