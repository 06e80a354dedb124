// The module as its boot loader presents it: family, code flash, the
// Nimbrel/Sonwick RAM window, registers, and the faults a test asks for.
//
// Shared between a test and the personality that serves the line (the
// simulator's thread), so every access goes through the lock.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <vector>

#include "sim/bootloader/nor_flash.h"

namespace sim {

enum class BootFamily { kOrvani, kOrvani3, kNimbrelSonwick };

// The chips the module may carry: two known 1 MB chips and one the loader
// does not know (512 KB of uniform 4 KB sectors).
inline constexpr std::uint16_t kChipTopBoot = 0x01DA;
inline constexpr std::uint16_t kChipBottomBoot = 0x015B;
inline constexpr std::uint16_t kChipUnknown = 0x1F25;

// Module-side durations (module milliseconds, scaled by the simulator's time scale).
inline constexpr std::uint32_t kEraseUnitMs = 25;      // per 4 KB of the sector
inline constexpr std::uint32_t kProgramBlockMs = 1;    // one 256-byte block
inline constexpr std::uint32_t kInitialBaud = 115200;
inline constexpr std::uint32_t kHighBaud = 230400;

struct BootLoaderConfig {
    BootFamily family = BootFamily::kOrvani3;
    std::uint16_t chip = kChipTopBoot;
    std::uint8_t bootloaderX = 0x4B;
    std::uint8_t bootloaderY = 0x92;      // above 0x80: a boot loader the loader accepts
    std::uint8_t flashConfiguration = 0x83;
    int handshakeAnswerAttempt = 1;       // the module answers the Nth "{" it hears
    std::uint8_t adapterVersion = 0x11;   // the maker's adapter in front, when there is one
    bool eraseTakesTime = true;           // erase and program durations above apply
    // Faults, by sector or block address (256-byte aligned for blocks).
    std::set<std::uint32_t> failEraseAt;      // the erase is refused
    std::set<std::uint32_t> ignoreEraseAt;    // the erase is acknowledged but nothing happens
    std::set<std::uint32_t> failProgramAt;    // programming is refused
    std::set<std::uint32_t> failReadAt;       // reading is refused
};

std::vector<std::uint8_t> SectorUnitsOfChip(std::uint16_t chip);

class CBootLoaderTarget {
public:
    explicit CBootLoaderTarget(BootLoaderConfig config = {});

    // Everything the protocol touches, under the lock.
    template <typename F>
    auto With(F&& f) {
        std::lock_guard lock(mutex_);
        return f(*this);
    }

    BootLoaderConfig config;
    CNorFlash flash;
    std::array<std::uint8_t, 256> registers{};
    std::vector<std::uint8_t> ram;  // Nimbrel/Sonwick only: 0x80000 to 0x9FFFF

    // Statistics for tests.
    int handshakeAttempts = 0;
    int uniformBlocks = 0;
    int fullBlocks = 0;
    std::vector<std::uint32_t> erasedSectors;
    int speedSwitches = 0;                  // set-speed commands carried out
    std::uint32_t lineRate = kInitialBaud;  // the rate the boot loader listens at

    // The memory the byte commands reach.
    std::uint8_t ReadMemory(std::uint32_t address) const;
    void WriteMemory(std::uint32_t address, std::uint8_t value);
    std::uint8_t FamilyRegister() const;

private:
    std::mutex mutex_;
};

using BootLoaderTargetPtr = std::shared_ptr<CBootLoaderTarget>;

}  // namespace sim
