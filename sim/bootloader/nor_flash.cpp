/*
 * Keeps the chip's bytes in one vector sized from the sector table, and finds a sector by walking
 * that table from address 0. Erasing refills a sector with 0xFF, programming ANDs data in, and
 * Fill writes bytes as given.
 */
#include "sim/bootloader/nor_flash.h"

#include <algorithm>

namespace sim {

CNorFlash::CNorFlash(std::vector<std::uint8_t> sectorUnits) : sectorUnits_(std::move(sectorUnits)) {
    std::uint32_t units = 0;
    for (std::uint8_t n : sectorUnits_) units += n;
    // Example: units {1, 1, 2} give 4 units, 16384 bytes, all 0xFF like an erased chip.
    bytes_.assign(static_cast<std::size_t>(units) * kUnitSize, 0xFF);
}

bool CNorFlash::SectorOf(std::uint32_t address, std::uint32_t& start, std::uint32_t& length) const {
    std::uint32_t begin = 0;
    for (std::uint8_t units : sectorUnits_) {
        const std::uint32_t size = units * kUnitSize;
        // Subtracting begin before comparing keeps the test from overflowing begin + size.
        if (address >= begin && address - begin < size) {
            start = begin;
            length = size;
            return true;
        }
        begin += size;
    }
    return false;
}

bool CNorFlash::EraseSectorAt(std::uint32_t address) {
    std::uint32_t start = 0, length = 0;
    if (!SectorOf(address, start, length)) return false;
    std::fill(bytes_.begin() + start, bytes_.begin() + start + length, 0xFF);
    ++eraseCount_;
    return true;
}

bool CNorFlash::Program(std::uint32_t address, const std::uint8_t* data, std::uint32_t length) {
    if (!Contains(address, length)) return false;
    for (std::uint32_t i = 0; i < length; ++i) bytes_[address + i] &= data[i];
    return true;
}

void CNorFlash::Fill(std::uint32_t address, const std::vector<std::uint8_t>& data) {
    // The loop stops at the chip's end, and the rest of the data is dropped.
    for (std::size_t i = 0; i < data.size() && Contains(address + static_cast<std::uint32_t>(i)); ++i) {
        bytes_[address + i] = data[i];
    }
}

}  // namespace sim
