// The module maker's USB adapter in front of the module. With DTR low it
// takes its own one-letter commands ("1" version, "2" module into its boot
// loader, "3" module back to its program); with DTR high it passes bytes on.
//
// A pseudo-terminal carries no modem lines, so the simulated adapter reads
// its commands from the bytes alone: "1", "2" and "3" are no boot loader
// command, so between commands they can only be meant for the adapter.
#pragma once

#include "sim/bootloader/boot_loader_core.h"
#include "sim/bootloader/line_replies.h"
#include "sim/personality.h"

namespace sim {

class CMakersAdapterPersonality final : public CSimPersonality {
public:
    explicit CMakersAdapterPersonality(BootLoaderTargetPtr target) : target_(target), core_(std::move(target)) {}

    std::string Name() const override { return "bootloader-adapter"; }
    void OnByte(std::uint8_t byte, ISimLine& line) override;
    std::optional<std::uint64_t> NextDeadlineMs() const override { return std::nullopt; }
    void OnTimer(ISimLine&) override {}
    void OnClientClosed(ISimLine&) override { core_.Abandon(); }

private:
    BootLoaderTargetPtr target_;
    CBootLoaderCore core_;  // stopped: the module runs its program
    CLineReplies replies_;
};

}  // namespace sim
