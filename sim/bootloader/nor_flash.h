// A NOR flash chip as the module's boot loader sees it: erasing sets a whole
// sector to 0xFF, programming can only clear bits.
#pragma once

#include <cstdint>
#include <vector>

namespace sim {

class CNorFlash {
public:
    static constexpr std::uint32_t kUnitSize = 4096;

    // sectorUnits: sector sizes in 4096-byte units, in address order.
    explicit CNorFlash(std::vector<std::uint8_t> sectorUnits);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(bytes_.size()); }
    bool Contains(std::uint32_t address, std::uint32_t length = 1) const {
        return address < Size() && length <= Size() - address;
    }
    // Erases the sector that holds the address; false outside the chip.
    bool EraseSectorAt(std::uint32_t address);
    // ANDs the data into the flash; false outside the chip.
    bool Program(std::uint32_t address, const std::uint8_t* data, std::uint32_t length);
    std::uint8_t Read(std::uint32_t address) const { return Contains(address) ? bytes_[address] : 0xFF; }
    // Sets bytes directly (a test's "old data", a firmware already in place).
    void Fill(std::uint32_t address, const std::vector<std::uint8_t>& data);
    // The start and length of the sector that holds the address.
    bool SectorOf(std::uint32_t address, std::uint32_t& start, std::uint32_t& length) const;
    const std::vector<std::uint8_t>& Bytes() const { return bytes_; }
    int EraseCount() const { return eraseCount_; }

private:
    std::vector<std::uint8_t> sectorUnits_;
    std::vector<std::uint8_t> bytes_;
    int eraseCount_ = 0;
};

}  // namespace sim
