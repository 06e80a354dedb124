// An Arduino-type host board in front of the module as the flash loader
// meets it: first its own AVR109 boot loader (as a Leonardo shows right
// after a reset), then the bridge software, which relays the module's boot
// loader protocol once it has been escaped with 0xBB/0xCC and 0xAA/0xFF, and
// leaves the relay on "?". The boards with their own boot loader choice,
// resets and re-enumeration are the "arduino" personality (sim/host/).
#pragma once

#include "sim/bootloader/boot_loader_core.h"
#include "sim/host/avr109_boot_loader.h"
#include "sim/host/bridge_sketch.h"
#include "sim/personality.h"

namespace sim {

class CHostBoardPersonality final : public CSimPersonality {
public:
    enum class Stage { kBoardBootLoader, kSketch };

    CHostBoardPersonality(BootLoaderTargetPtr target, Stage start = Stage::kBoardBootLoader)
        : sketch_(std::move(target)), stage_(start) {}

    std::string Name() const override { return "bootloader-host"; }
    void OnByte(std::uint8_t byte, ISimLine& line) override;
    std::optional<std::uint64_t> NextDeadlineMs() const override { return sketch_.NextDeadlineMs(); }
    void OnTimer(ISimLine& line) override { sketch_.OnTimer(line); }
    // The board keeps its state when the PC closes the port.
    void OnClientClosed(ISimLine& line) override { sketch_.OnClientClosed(line); }

private:
    CAvr109BootLoader bootLoader_;
    CBridgeSketch sketch_;
    Stage stage_;
};

}  // namespace sim
