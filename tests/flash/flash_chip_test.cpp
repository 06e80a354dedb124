/*
 * Checks that LayoutForChip gives each chip sector sizes, counted in units, that add up to the
 * chip's size. It also checks that PlanErase maps the addresses marked in a FlashImage to the
 * start of every sector that must be erased. ImageTouching builds images from bare addresses, so
 * marks can sit on either side of a sector boundary.
 */
#include "flash/flash_chip.h"

#include <gtest/gtest.h>

namespace flash {
namespace {

FlashImage ImageTouching(std::initializer_list<std::uint32_t> addresses) {
    FlashImage image;
    for (std::uint32_t address : addresses) {
        image.bytes[address] = 0;
        image.MarkAddress(address);
    }
    return image;
}

TEST(FlashChip, LayoutsCoverTheirChips) {
    for (std::uint16_t id : {0x01DA, 0x015B, 0x1234}) {
        const FlashLayout layout = LayoutForChip(id);
        std::uint32_t units = 0;
        for (std::uint8_t n : layout.sectorUnits) units += n;
        EXPECT_EQ(units * kUnitSize, layout.size) << std::hex << id;
    }
    EXPECT_EQ(LayoutForChip(0x01DA).sectorUnits.size(), 19u);
    EXPECT_EQ(LayoutForChip(0x015B).sectorUnits.size(), 19u);
    EXPECT_FALSE(LayoutForChip(0x01DB).known);
    // A chip without a known layout still gets a layout of 0x80000 bytes.
    EXPECT_EQ(LayoutForChip(0x01DB).size, 0x80000u);
}

TEST(FlashChip, ErasePlansFollowTheSectorLayout) {
    struct Case {
        std::uint16_t chip;
        std::initializer_list<std::uint32_t> touched;
        std::vector<std::uint32_t> sectors;
    };
    // For 0x01DA, 0xF7FFF and 0xF8000 fall in sectors starting at 0xF0000 and 0xF8000, while
    // 0xFFFFF yields only the start of its own sector, 0xFC000.
    const Case cases[] = {
        {0x01DA, {0x00000, 0x00FFF}, {0x00000}},
        {0x015B, {0x00000, 0x00FFF}, {0x00000}},
        {0x1234, {0x00000, 0x00FFF}, {0x00000}},
        {0x01DA, {0x0F000, 0x10000, 0xF7FFF, 0xF8000, 0xFB000, 0xFFFFF}, {0x00000, 0x10000, 0xF0000, 0xF8000, 0xFA000, 0xFC000}},
        {0x015B, {0x03FFF, 0x04000, 0x07000, 0x0F000, 0x10000, 0xFFFFF}, {0x00000, 0x04000, 0x06000, 0x08000, 0x10000, 0xF0000}},
        {0x1234, {0x01000, 0x01FFF, 0x03000, 0x7F000}, {0x01000, 0x03000, 0x7F000}},
    };
    for (const Case& c : cases) {
        const ErasePlan plan = PlanErase(LayoutForChip(c.chip), ImageTouching(c.touched));
        EXPECT_EQ(plan.sectors, c.sectors) << std::hex << c.chip;
    }
    // 0x20000 and 0x20FFF share one unit and 0x21000 starts another, so two units are used; the
    // lowest mark is found even though it is listed second.
    const ErasePlan plan = PlanErase(LayoutForChip(0x01DA), ImageTouching({0x21000, 0x20000, 0x20FFF}));
    EXPECT_EQ(plan.usedUnits, 2);
    EXPECT_EQ(plan.lowestAddress, 0x20000u);
}

}  // namespace
}  // namespace flash
