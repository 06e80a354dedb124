/*
 * Models the memory and registers the boot loader exposes. The chip number picks the flash's
 * sector layout, and the family decides whether a RAM window exists. Byte reads go to RAM inside
 * that window and to flash everywhere else.
 */
#include "sim/bootloader/boot_loader_target.h"

namespace sim {

namespace {

constexpr std::uint32_t kRamStart = 0x80000;
constexpr std::uint32_t kRamEnd = 0xA0000;
// The registers the loader's family probe writes, and the status register it reads.
constexpr std::uint8_t kProbeRegA = 0xD4, kProbeValueA = 0x07;
constexpr std::uint8_t kProbeRegB = 0xDE, kProbeValueB = 0x00;
constexpr std::uint8_t kProbeRegC = 0xDF, kProbeValueC = 0xFB;
constexpr std::uint8_t kOrvaniStatus = 0x47;   // bit 2 set
constexpr std::uint8_t kOrvani3Status = 0x43;  // bit 2 clear

std::vector<std::uint8_t> Repeat(std::uint8_t units, int times) {
    return std::vector<std::uint8_t>(static_cast<std::size_t>(times), units);
}

}  // namespace

// Sector sizes in flash units, in address order. The top-boot chip has fifteen 16-unit sectors
// followed by 8, 2, 2 and 4, and the bottom-boot chip mirrors that; both total 256 units. Any
// other chip gets 128 one-unit sectors.
std::vector<std::uint8_t> SectorUnitsOfChip(std::uint16_t chip) {
    std::vector<std::uint8_t> units;
    if (chip == kChipTopBoot) {
        units = Repeat(16, 15);
        units.insert(units.end(), {8, 2, 2, 4});
    } else if (chip == kChipBottomBoot) {
        units = {4, 2, 2, 8};
        const std::vector<std::uint8_t> big = Repeat(16, 15);
        units.insert(units.end(), big.begin(), big.end());
    } else {
        units = Repeat(1, 128);
    }
    return units;
}

CBootLoaderTarget::CBootLoaderTarget(BootLoaderConfig c)
    : config(std::move(c)), flash(SectorUnitsOfChip(config.chip)) {
    // RAM exists only for this family and starts zeroed; elsewhere the empty vector sends every
    // address to flash.
    if (config.family == BootFamily::kNimbrelSonwick) ram.assign(kRamEnd - kRamStart, 0x00);
}

std::uint8_t CBootLoaderTarget::ReadMemory(std::uint32_t address) const {
    if (!ram.empty() && address >= kRamStart && address < kRamEnd) return ram[address - kRamStart];
    return flash.Read(address);
}

void CBootLoaderTarget::WriteMemory(std::uint32_t address, std::uint8_t value) {
    // Only RAM takes single bytes; flash and absent memory ignore them.
    if (!ram.empty() && address >= kRamStart && address < kRamEnd) ram[address - kRamStart] = value;
}

std::uint8_t CBootLoaderTarget::FamilyRegister() const {
    const bool probed = registers[kProbeRegA] == kProbeValueA && registers[kProbeRegB] == kProbeValueB &&
                        registers[kProbeRegC] == kProbeValueC;
    // Until the probe has written all three values, the register reads 0xFF. After that, Orvani 3
    // gets its own status and every other family gets the Orvani one.
    if (!probed) return 0xFF;
    return config.family == BootFamily::kOrvani3 ? kOrvani3Status : kOrvaniStatus;
}

}  // namespace sim
