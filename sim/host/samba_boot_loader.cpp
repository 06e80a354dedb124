#include "sim/host/samba_boot_loader.h"

#include <cstdio>

namespace sim {

namespace {

constexpr char kEnd = '#';
constexpr std::size_t kMaxCommand = 40;
// The flash controller's command register with "set GPNVM bit 1" (boot from
// flash), and the reset controller's control register with "reset processor
// and peripherals"; both carry their key in the top byte.
constexpr std::uint32_t kFlashCommandRegister = 0x400E0A04;
constexpr std::uint32_t kSetBootFromFlash = 0x5A00010B;
constexpr std::uint32_t kResetControlRegister = 0x400E1A00;
constexpr std::uint32_t kResetKey = 0xA5000000;
constexpr std::uint32_t kProcessorReset = 0x01;

}  // namespace

CBoardBootLoader::Outcome CSambaBootLoader::OnByte(std::uint8_t byte, ISimLine& line) {
    if (byte != static_cast<std::uint8_t>(kEnd)) {
        if (command_.size() < kMaxCommand) command_ += static_cast<char>(byte);
        return Outcome::kNothing;
    }
    Outcome outcome = Execute(line);
    Restart();
    return outcome;
}

CBoardBootLoader::Outcome CSambaBootLoader::Execute(ISimLine& line) {
    if (command_.empty()) return Outcome::kNothing;
    switch (command_[0]) {
        case 'N': line.Send("\n\r"); return Outcome::kAnswered;
        case 'V': line.Send("v1.1 Dec 15 2010 19:25:04\n\r"); return Outcome::kAnswered;
        case 'W': {
            unsigned address = 0;
            unsigned value = 0;
            if (std::sscanf(command_.c_str() + 1, "%8x,%8x", &address, &value) != 2) return Outcome::kNothing;
            if (address == kFlashCommandRegister && value == kSetBootFromFlash) bootFromFlash_ = true;
            if (address == kResetControlRegister && (value & 0xFF000000) == kResetKey && (value & kProcessorReset)) {
                // Without the boot-from-flash bit the ROM starts itself again.
                const bool toSketch = bootFromFlash_;
                bootFromFlash_ = false;
                return toSketch ? Outcome::kLeave : Outcome::kAnswered;
            }
            return Outcome::kAnswered;
        }
        default: return Outcome::kNothing;
    }
}

}  // namespace sim
