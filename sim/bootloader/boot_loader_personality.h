// The module's boot loader directly on the simulator's line, and the two
// things that may sit in front of it: the module maker's USB adapter and an
// Arduino-type host board running the bridge software.
#pragma once

#include "sim/bootloader/boot_loader_core.h"
#include "sim/bootloader/line_replies.h"
#include "sim/personality.h"

namespace sim {

// Listens for the handshake from the start; after a client closes the port
// the module is back in a fresh boot loader at 115200 baud.
class CBootLoaderPersonality final : public CSimPersonality {
public:
    explicit CBootLoaderPersonality(BootLoaderTargetPtr target) : target_(target), core_(std::move(target)) {}

    std::string Name() const override { return "bootloader"; }
    void OnAttach(ISimLine& line) override;
    void OnByte(std::uint8_t byte, ISimLine& line) override;
    std::optional<std::uint64_t> NextDeadlineMs() const override { return std::nullopt; }
    void OnTimer(ISimLine&) override {}
    void OnClientClosed(ISimLine& line) override;

private:
    BootLoaderTargetPtr target_;
    CBootLoaderCore core_;
    CLineReplies replies_;
};

}  // namespace sim
